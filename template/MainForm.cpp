// The main window's handlers: its own menu commands, keeping each option's list
// and jumper drawing in step, and describing an installed card.
#include "template/MainForm.h"

#include "KELDRV/CardIds.h"
#include "KELDRV/KELDRV.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "toolkit/Application.h"
#include "toolkit/StdCtrls.h"

QueryCardInfoFunction TMainForm::queryCardInfo = &::QueryCardInfo;

TMainForm::TMainForm() : tk::Form(nullptr)
{
    setName("MainForm");
    loadLayout();
    FormCreate(this);
}

TMainForm::~TMainForm()
{
    if (auto* app = tk::Application::instance()) app->setOnIdle(nullptr);
}

void TMainForm::FormCreate(tk::Component*)
{
    if (auto* app = tk::Application::instance())
        app->setOnIdle([sup = SetSup](tk::Application* sender, bool& done) { sup->FirstIdle(sender, done); });
}

void TMainForm::Exit2Click(tk::Component*) { close(); }

void TMainForm::Howtousethisprogram1Click(tk::Component*)
{
    // The help window exists from the first idle moment on; before that there is nothing to show.
    if (SetSup->HelpForm()) SetSup->HelpForm()->bringBack();
}

void TMainForm::TechnicalSupport1Click(tk::Component*)
{
    if (SetSup->TechForm()) SetSup->TechForm()->bringBack();
}

void TMainForm::BufferBoxChange(tk::Component*)
{
    BufferJumper->setJumperState(BufferBox->itemIndex() == 0 ? jsRight : jsLeft);
}

void TMainForm::BufferJumperClick(tk::Component* sender)
{
    // The list has no item for an open jumper.
    if (BufferJumper->JumperState() == jsOpen) BufferJumper->setJumperState(jsLeft);
    BufferBox->setItemIndex(BufferJumper->JumperState() == jsRight ? 0 : 1);
    BufferBoxChange(sender);
}

void TMainForm::BufferPanelEnter(tk::Component*) { BufferBox->setItemIndex(0); }

void TMainForm::IBoxChange(tk::Component*)
{
    switch (IBox->itemIndex()) {
    case 0: IJumper->setJumperState(jsOpen); break;
    case 1: IJumper->setJumperState(jsLeft); break;
    case 2: IJumper->setJumperState(jsRight); break;
    default: break; // no item chosen: the jumper stays as it is
    }
}

void TMainForm::IJumperClick(tk::Component* sender)
{
    switch (IJumper->JumperState()) {
    case jsOpen: IBox->setItemIndex(0); break;
    case jsLeft: IBox->setItemIndex(1); break;
    case jsRight: IBox->setItemIndex(2); break;
    }
    IBoxChange(sender);
}

void TMainForm::IPanelEnter(tk::Component*) { IBox->setItemIndex(0); }

QString TMainForm::describeCard(std::uint32_t deviceId, std::uint32_t baseAddress)
{
    QString model;
    switch (deviceId) {
    case MZ_TRIO_DEVICE_ID: model = "MZ-Trio"; break;
    case MZ_QUAD_DEVICE_ID: model = "MZ-Quad"; break;
    case MZ_QUINT_DEVICE_ID: model = "MZ-Quint"; break;
    default: return {};
    }
    return model + "\r\nBase Address: " + QString::number(baseAddress, 16).toUpper().rightJustified(4, '0');
}

QString TMainForm::SetSupGetCardString(tk::Component*, std::int32_t cardIndex)
{
    std::uint32_t deviceId = 0;
    std::uint32_t baseAddress = 0;
    if (queryCardInfo(cardIndex, &deviceId, &baseAddress, nullptr, nullptr) == 0) return {};
    return describeCard(deviceId, baseAddress);
}
