/*
 * Passes form sizes to FSDM and tab removal to the free function of the same name.
 */
#include "mainwindowformhost.h"

#include "eabort.h"
#include "edatabaseerror.h"
#include "formopener.h"
#include "sqlroutines.h"
#include "tfsdm.h"

using namespace Qt::StringLiterals;

void MainWindowFormHost::SaveFormSize(const FormGeometry& form)
{
    if (!FSDM)
        return;
    // Only ESystemError and types derived from it are logged here; others reach the caller.
    try {
        FSDM->FormBoyutlariniKaydet(form);
    } catch (const ESystemError& error) {
        SaveErrorLog(u"Form boyutu kaydedilemedi: %1: %2"_s.arg(form.className, ErrorLogText(error)));
    }
}

void MainWindowFormHost::RemoveFormTab(QObject* form)
{
    ::RemoveFormTab(form);
}
