// TMainForm: the main window of the MZ-Trio/Quad/Quint settings program, built
// from this card family's layout, with its handlers.
#pragma once

#include "toolkit/Form.h"

#include <QFont>
#include <QString>
#include <cstdint>

namespace tk {
class Component;
class MainMenu;
class MenuItem;
class Label;
class ComboBox;
class Memo;
}
class TBoardImage;
class TBoardHighlight;
class TRadioPanel;
class TThreeJumper;
class TSetupSupporter;

// The driver's card query as the card description calls it; replaceable so a
// test can see the arguments that reach the driver.
using QueryCardInfoFunction = std::int32_t (*)(std::int32_t cardIndex, std::uint32_t* deviceId,
                                               std::uint32_t* baseAddress, void* reserved1, void* reserved2);

class TMainForm : public tk::Form {
    Q_OBJECT
public:
    TMainForm();
    ~TMainForm() override;

    // The font this layout is drawn in: the main window's controls inherit it, and the program sets it
    // as the application's font for its other windows.
    static QFont layoutFont() { return QFont("MS Sans Serif", 8); }

    tk::MainMenu* MainMenu1 = nullptr;
    tk::MenuItem* File1 = nullptr;
    tk::MenuItem* Help1 = nullptr;
    tk::MenuItem* Howtousethisprogram1 = nullptr;
    tk::MenuItem* Exit2 = nullptr;
    tk::MenuItem* TechnicalSupport1 = nullptr;
    TBoardImage* BoardImage1 = nullptr;
    TSetupSupporter* SetSup = nullptr;
    TBoardHighlight* BufferHighlight = nullptr;
    TRadioPanel* BufferPanel = nullptr;
    TThreeJumper* BufferJumper = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Label* Label2 = nullptr;
    tk::ComboBox* BufferBox = nullptr;
    TBoardHighlight* IEN0Highlight = nullptr;
    TRadioPanel* IPanel = nullptr;
    TThreeJumper* IJumper = nullptr;
    tk::Label* Label3 = nullptr;
    tk::Label* Label4 = nullptr;
    tk::ComboBox* IBox = nullptr;
    tk::Label* Label5 = nullptr;
    tk::Label* Label6 = nullptr;
    tk::Label* Label7 = nullptr;
    tk::Label* Label8 = nullptr;
    TBoardHighlight* resistorHighlight = nullptr;
    TRadioPanel* ResistorPanel = nullptr;
    tk::Memo* Memo1 = nullptr;
    TBoardHighlight* IEN1Highlight = nullptr;
    TBoardHighlight* IEN3Highlight = nullptr;
    TBoardHighlight* IEN4Highlight = nullptr;
    TBoardHighlight* BoardHighlight1 = nullptr;

    void Howtousethisprogram1Click(tk::Component* sender);
    void Exit2Click(tk::Component* sender);
    void TechnicalSupport1Click(tk::Component* sender);
    void BufferBoxChange(tk::Component* sender);
    void BufferJumperClick(tk::Component* sender);
    void BufferPanelEnter(tk::Component* sender);
    void IBoxChange(tk::Component* sender);
    void IJumperClick(tk::Component* sender);
    void IPanelEnter(tk::Component* sender);
    QString SetSupGetCardString(tk::Component* sender, std::int32_t cardIndex);
    void FormCreate(tk::Component* sender);

    // The text of a card of this family: model name, CR LF, base address; empty for another card.
    static QString describeCard(std::uint32_t deviceId, std::uint32_t baseAddress);

    static QueryCardInfoFunction queryCardInfo;

private:
    void loadLayout();
};
