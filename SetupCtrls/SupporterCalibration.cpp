// The calibration sequence: the timer that shows the help window once, then runs a calibration pass a tick.
#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/SetupForms.h"
#include "toolkit/MessageBox.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TimerWindow.h"

#include <QComboBox>

// The handler runs at the start of every calibration pass. Setting it also re-arms or stops the
// timer to match the present calibrating and help-pending state.
void TSetupSupporter::setOnBeginCalib(tk::NotifyEvent handler)
{
    onBeginCalib_ = std::move(handler);
    UpdateTimer();
}

void TSetupSupporter::setCalibrating(bool on)
{
    // An unchanged value returns early, so the running timer is not killed and restarted.
    if (calibrating_ == on) return;
    calibrating_ = on;
    UpdateTimer();
}

// Pointers to the control pointers are kept and read on each pass, so controls made or replaced
// after registering are still reached; null ones are skipped.
void TSetupSupporter::addCalibDisplay(QComboBox** list, tk::Button** button, QWidget** hide)
{
    calibDisplays_.push_back({list, button, hide});
}

bool TSetupSupporter::timerRunning() const { return timerWindow_ && timerWindow_->isRunning(kTimerId); }

void TSetupSupporter::UpdateTimer()
{
    if (!timerWindow_) return;
    // The timer is killed first, so a call while it runs restarts it and never sets it twice.
    timerWindow_->killTimer(kTimerId);
    if (!calibrating_ && !helpPending_) return;
    if (!timerWindow_->setTimer(kTimerId, kTimerPeriodMs)) throw tk::OutOfResources("Not enough timers available");
}

void TSetupSupporter::TimerTick()
{
    // A tick with the help still pending only shows the help; calibration waits for the next tick.
    if (helpPending_) {
        if (helpForm_) {
            helpForm_->show();
            helpForm_->raise();
            helpForm_->activateWindow();
        }
        helpPending_ = false;
        // This stops the timer unless calibration is on as well.
        UpdateTimer();
        return;
    }
    runCalibrationPass();
}

void TSetupSupporter::runCalibrationPass()
{
    if (onBeginCalib_) onBeginCalib_(this);
    // Without a source for the channel texts, calibration is switched off and the buttons restored
    // before the warning can repeat on later ticks.
    if (!OnGetCalibString) {
        setCalibrating(false);
        tk::messageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                       "OnGetCalibString Not Assigned",
                       tk::mb::OK | tk::mb::IconWarning | tk::mb::SetForeground | tk::mb::TopMost);
        RestoreButtons();
        return;
    }
    for (const TCalibDisplay& display : calibDisplays_)
        if (display.HideControl && *display.HideControl) (*display.HideControl)->hide();
    // This stays true unless OnGetCalibString clears it for some channel.
    bool itsAllBad = true;
    for (int channel = 0; channel < Channels; ++channel) {
        const QString text = OnGetCalibString(this, std::uint8_t(channel), itsAllBad);
        SetChannelText(channel, text);
    }
    // Any good channel leaves the timer running, so the next tick runs another pass.
    if (!itsAllBad) return;
    setCalibrating(false);
    const int answer = tk::messageBox(
        "Total A/D failure. The card may not be installed, or it may be installed at a different base address.",
        "Total A/D failure",
        tk::mb::RetryCancel | tk::mb::IconWarning | tk::mb::DefaultButton2 | tk::mb::SetForeground | tk::mb::TopMost);
    // Retry switches calibrating on again after it was just switched off, which restarts the
    // timer. Cancel puts the Start buttons back.
    if (answer == tk::idRetry)
        setCalibrating(true);
    else
        RestoreButtons();
}

void TSetupSupporter::SetChannelText(int channel, const QString& text)
{
    // For example, channel 2 with text "1.23" gives "Channel 2\t1.23".
    const QString line = "Channel " + QString::number(channel) + "\t" + text;
    for (const TCalibDisplay& display : calibDisplays_) {
        QComboBox* list = display.ListControl ? *display.ListControl : nullptr;
        if (!list) continue;
        // A list too short for the channel grows to hold it.
        while (list->count() <= channel) list->addItem(QString());
        list->setItemText(channel, line);
    }
}

void TSetupSupporter::RestoreButtons()
{
    if (ChangeButtons) {
        for (const TCalibDisplay& display : calibDisplays_) {
            tk::Button* button = display.ButtonControl ? *display.ButtonControl : nullptr;
            if (!button) continue;
            // The Start handler and caption go back only when ChangeButtons is set. Calibrating is
            // turned off in either case.
            button->OnClick = OnStartButtonClick;
            button->setText("Start");
        }
    }
    setCalibrating(false);
}
