// Binding of the command table to QActions.
#include "ui/command_binder.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

#include "document/command_router.h"

namespace trellan {

CommandBinder::CommandBinder(CommandRouter& router, QWidget& window)
    : QObject(&window), router_(router) {
  for (const Command& command : AllCommands()) {
    if (command.menu.popup == nullptr) continue;
    const CommandText& text = command.text;
    auto* action = new QAction(QString::fromUtf8(text.menu_text), &window);
    action->setShortcut(QKeySequence(QString::fromUtf8(text.key), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    // A menu item shows only the key text its menu text carries: Exit's Esc is not shown.
    action->setShortcutVisibleInContextMenu(false);
    action->setStatusTip(QString::fromUtf8(text.prompt));
    action->setToolTip(QString::fromUtf8(text.tool_tip));
    // Shortcuts must work while the menus are closed, so the window owns them, not the menus.
    window.addAction(action);
    connect(action, &QAction::triggered, this, [this, id = command.id] { Trigger(id); });
    actions_[command.id] = action;
  }
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &CommandBinder::UpdateActions);
  }
  // A shortcut of a disabled action is never matched, so the states must be current before the
  // shortcut map looks at them; every key reaches the application as ShortcutOverride first.
  qApp->installEventFilter(this);
  UpdateActions();
}

QAction* CommandBinder::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CommandBinder::Watch(QMenu& menu) {
  connect(&menu, &QMenu::aboutToShow, this, &CommandBinder::UpdateActions);
}

void CommandBinder::UpdateActions() {
  for (const auto& [id, action] : actions_) {
    const CommandUpdate update = router_.Update(id);
    action->setEnabled(update.enabled);
    if (update.checked.has_value()) {
      // Checkable only while checked, so an unchecked item shows no empty indicator.
      if (*update.checked) {
        action->setCheckable(true);
        action->setChecked(true);
      } else {
        action->setChecked(false);
        action->setCheckable(false);
      }
    }
  }
}

bool CommandBinder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) UpdateActions();
  return QObject::eventFilter(watched, event);
}

void CommandBinder::Trigger(int id) {
  router_.Run(id);
  UpdateActions();
}

}  // namespace trellan
