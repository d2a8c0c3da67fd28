/*
 * Blank means every character is a tab or space separator; empty drafts are blank.
 */
#include "RenameRules.h"

bool RenameRules::isBlank(const QString& draft)
{
    for (const QChar c : draft) {
        const bool blank = c == u'\t' || c.category() == QChar::Separator_Space;
        if (!blank)
            return false;
    }
    return true;
}
