#include "infolib/Infopak.h"
#include "InfopakBuildId.h"
#include "infolib/InfoForm.h"

#include <QMessageBox>
#include <exception>
#include <memory>

extern "C" INFOPAK_EXPORT const char* InfopakBuildId()
{
    return DATORKA_INFOPAK_BUILD_ID;
}

extern "C" INFOPAK_EXPORT void ShowInfo(QWidget* owner)
{
    // The caller unloads the library as soon as this returns, so an error is shown here,
    // by code that is still loaded, and never leaves the call.
    QString failure;
    try {
        auto form = std::make_unique<TInfoForm>(owner);
        form->exec();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QString::fromUtf8(InfoFormTexts::kUnknownError);
    }
    if (!failure.isEmpty()) {
        try {
            QMessageBox::critical(owner, QString::fromUtf8(InfoFormTexts::kCaption),
                QString::fromUtf8(InfoFormTexts::kCannotShow) + failure);
        } catch (...) {
        }
    }
}
