// Starting Qt's application object where no display can be reached: one line instead of Qt's
// platform-plugin abort.
#pragma once

#include <QApplication>
#include <memory>

namespace trellan {

// Constructs the application object. Qt's messages while it starts are held back and passed on
// once it has started; when Qt cannot open its platform (no display, or one that cannot be
// reached), the program instead prints one line on standard error, saying so and how to run it
// on a virtual display, and ends with status 1.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

}  // namespace trellan
