// The recent-file entries in the menu.
#include "ui/recent_file_menu.h"

#include <QAction>
#include <QMenu>

#include "document/command_ids.h"
#include "ui/command_router.h"
#include "ui/recent_files.h"
#include "ui/texts.h"

namespace trellan {

RecentFileMenu::RecentFileMenu(QMenu& menu, QAction& first, const RecentFiles& recent_files,
                               CommandRouter& router)
    : QObject(&menu), menu_(menu), first_(first), recent_files_(recent_files), router_(router) {
  connect(&menu_, &QMenu::aboutToShow, this, &RecentFileMenu::Rebuild);
  Rebuild();
}

void RecentFileMenu::Rebuild() {
  for (QAction* action : more_) delete action;
  more_.clear();
  const QStringList& entries = recent_files_.Entries();
  if (entries.isEmpty()) {
    first_.setText(QString::fromUtf8(FindCommandText(ID_FILE_MRU_FILE1)->menu_text));
    first_.setStatusTip({});
    return;
  }
  const QString prompt = QString::fromUtf8(texts::kOpenThisDocument);
  first_.setText(RecentFiles::MenuText(0, entries[0]));
  first_.setStatusTip(prompt);
  const QList<QAction*> actions = menu_.actions();
  const qsizetype after_first = actions.indexOf(&first_) + 1;
  QAction* before = after_first < actions.size() ? actions[after_first] : nullptr;
  for (int i = 1; i < entries.size(); ++i) {
    auto* action = new QAction(RecentFiles::MenuText(i, entries[i]), &menu_);
    action->setStatusTip(prompt);
    connect(action, &QAction::triggered, this, [this, i] { router_.Run(ID_FILE_MRU_FILE1 + i); });
    menu_.insertAction(before, action);
    more_.push_back(action);
  }
}

}  // namespace trellan
