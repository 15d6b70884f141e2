// The recent-file entries of the 游戏 menu, refreshed each time the menu opens.
#pragma once

#include <QObject>
#include <vector>

class QAction;
class QMenu;

namespace trellan {

class CommandRouter;
class RecentFiles;

// The action of ID_FILE_MRU_FILE1 shows the first entry, or "Recent File" (greyed by its rule)
// when the list is empty; the further entries get actions of their own right after it. Every
// entry runs ID_FILE_MRU_FILE1 + its index through the router, and has its whole path as its
// prompt. An entry is shown abbreviated (RecentFiles::Abbreviate), and shortened further in the
// middle where it would make the menu wider than the window the menu belongs to; the other
// items' width is always room enough.
class RecentFileMenu : public QObject {
  Q_OBJECT

 public:
  // All references must outlive this object; `first` must be in `menu`.
  RecentFileMenu(QMenu& menu, QAction& first, const RecentFiles& recent_files,
                 CommandRouter& router);

  void Rebuild();

 private:
  QMenu& menu_;
  QAction& first_;
  const RecentFiles& recent_files_;
  CommandRouter& router_;
  std::vector<QAction*> more_;
};

}  // namespace trellan
