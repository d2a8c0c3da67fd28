#pragma once

#include <QString>

// How a typed name is judged when an inline rename is committed.
class RenameRules
{
public:
    // True when nothing but blanks is left: tabs and Unicode space separators count, line breaks
    // do not. The stored name keeps the blanks the user typed; only this test trims.
    static bool isBlank(const QString& draft);
};
