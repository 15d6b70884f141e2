// The recent-file entries in the menu.
#include "ui/recent_file_menu.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "ui/recent_files.h"
#include "ui/texts.h"

namespace trellan {
namespace {

// An entry keeps at least the start and the end of its name round the "…".
constexpr qsizetype kShortestEntry = 3;

}  // namespace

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
  // The width the other items need, with the first entry's number alone.
  first_.setText(RecentFiles::MenuText(0, {}));
  const int others = menu_.sizeHint().width();
  std::vector<QAction*> items = {&first_};
  const QList<QAction*> actions = menu_.actions();
  const qsizetype after_first = actions.indexOf(&first_) + 1;
  QAction* before = after_first < actions.size() ? actions[after_first] : nullptr;
  for (int i = 1; i < entries.size(); ++i) {
    auto* action = new QAction(&menu_);
    connect(action, &QAction::triggered, this, [this, i] { router_.Run(ID_FILE_MRU_FILE1 + i); });
    menu_.insertAction(before, action);
    more_.push_back(action);
    items.push_back(action);
  }
  QStringList shown;
  for (int i = 0; i < entries.size(); ++i) {
    shown << RecentFiles::Abbreviate(entries[i]);
    items[i]->setText(RecentFiles::MenuText(i, shown[i]));
    items[i]->setStatusTip(QDir::toNativeSeparators(entries[i]));
  }
  // An entry may not make the menu wider than its window, or than the other items make it:
  // the widest ones are abbreviated further until they fit beside the others.
  const QWidget* owner = menu_.parentWidget();
  const int room = std::max(others, owner != nullptr ? owner->window()->width() : 0);
  const int excess = menu_.sizeHint().width() - room;
  if (excess <= 0) return;
  const QFontMetrics metrics = menu_.fontMetrics();
  int widest = 0;
  for (const QString& text : shown) widest = std::max(widest, metrics.horizontalAdvance(text));
  for (int i = 0; i < entries.size(); ++i) {
    qsizetype length = shown[i].size();
    while (length > kShortestEntry && metrics.horizontalAdvance(shown[i]) > widest - excess) {
      shown[i] = RecentFiles::Abbreviate(entries[i], --length);
    }
    items[i]->setText(RecentFiles::MenuText(i, shown[i]));
  }
}

}  // namespace trellan
