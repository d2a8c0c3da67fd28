/*
 * Builds a tab and fills a missing history path with AppPaths' default path for the tab's id.
 */
#include "TabItem.h"

#include "AppPaths.h"

TabItem::TabItem(const QUuid& id, const QString& title, const QString& workingDirectory,
                 const std::optional<QString>& customHistoryPath)
    : id(id),
      title(title),
      workingDirectory(workingDirectory),
      customHistoryPath(customHistoryPath.value_or(AppPaths::defaultHistoryPath(id)))
{
}
