#pragma once

// Files dropped from a file manager, for the widgets that take them (the
// list and the viewer panel): the local paths of a drop, accepted only when
// there are any.

#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

// The local files of event; the drop is accepted when there are some.
inline QStringList TakeDroppedFiles(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  if (!paths.isEmpty()) event->acceptProposedAction();
  return paths;
}
