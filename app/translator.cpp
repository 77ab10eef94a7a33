/*
 * Loads the program's own translation first, and only after that succeeds looks for Qt's texts in
 * the language it reports.
 */
#include "app/translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool installTranslations(const QLocale &locale)
{
    auto *own = new QTranslator(QCoreApplication::instance());
    if (!own->load(locale, u"quarnel-frontend"_s, u"_"_s, u":/i18n"_s)) {
        // Nothing is installed yet, so a failure leaves the application's texts as they were.
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's texts in the language that was found, not in another one of the locale's.
    const QLocale found(own->language());
    auto *qt = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  QCoreApplication::applicationDirPath() + u"/translations"_s}) {
        if (qt->load(found, u"qtbase"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(qt);
            return true;
        }
    }
    // Without Qt's texts the program's own translation stays installed, so the result is still
    // true.
    delete qt;
    return true;
}
