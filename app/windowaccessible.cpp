/*
 * Registers a factory that Qt asks for an object's accessible interface and that answers only for
 * MainWindow's class name.
 */
#include "app/windowaccessible.h"

#include <QAccessibleWidget>

#include "app/mainwindow.h"

namespace {

QAccessibleInterface *mainWindowAccessible(const QString &className, QObject *object)
{
    // Null makes Qt try its other factories.
    if (className != QLatin1StringView(MainWindow::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

} // namespace

void describeMainWindowToAccessibility()
{
    // A static's initializer runs once, so repeated calls register one factory.
    static const bool installed = [] {
        QAccessible::installFactory(mainWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
