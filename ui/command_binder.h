// CommandBinder: one QAction per command, run through the router and kept in step with its rule.
#pragma once

#include <QObject>
#include <map>

class QAction;
class QMenu;
class QWidget;

namespace trellan {

class CommandRouter;

// Builds an action for every command of the table with a menu item, parented to and
// shortcut-bound to `window`.
// The actions reflect their command's enable and check state when a menu opens, after every
// burst of events and right before a shortcut is matched; the rule is tested once more when an
// action fires, so a command that became disabled meanwhile does not run.
class CommandBinder : public QObject {
  Q_OBJECT

 public:
  // `router` must outlive the binder.
  CommandBinder(CommandRouter& router, QWidget& window);

  // The action of `id`; null for an id without a menu item.
  QAction* Action(int id) const;
  // Refreshes the actions of `menu` whenever it is about to open.
  void Watch(QMenu& menu);
  // Applies every command's current rule to its action.
  void UpdateActions();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Trigger(int id);

  CommandRouter& router_;
  std::map<int, QAction*> actions_;
};

}  // namespace trellan
