// The layout of the MZ-Trio/Quad/Quint main window: every component with its
// stored values, created in the order of the component tree. Another card
// family is another file like this one.
#include "template/MainForm.h"

#include "SetupCtrls/Accessibility.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "template/BoardPhoto.h"
#include "toolkit/Menu.h"
#include "toolkit/ScreenPlace.h"
#include "toolkit/StdCtrls.h"

#include <QGuiApplication>

namespace {

// Given to BufferPanel as the only entry of its line list; kInterruptText goes to IPanel the same
// way.
const char* const kBufferText =
    "These cards provide a means to enable/disable the tristate I/O buffers under program control.  If the BEN/TST "
    "jumper on the card is installed in the BEN (buffer enable) position, the I/O buffers are  enabled.  However, if "
    "the jumper is placed in the TST (tristate) position, enable/disable of the buffers is  under software control.";

const char* const kInterruptText =
    "Interrupts are enabled if the IEN jumper (one for each 24-bit port) is installed, or enabled by program if the "
    "corresponding INP jumper is installed and I/O connector pin 1 (Bit C7) is low. Interrupts are disabled at each "
    "24-bit group if (a) neither the IEN or INP jumper is installed, or (b) if the INP jumper is installed.";

// Unlike the two texts above, these come already split into lines: kResistorText is
// ResistorPanel's own text, and kModificationText fills Memo1 inside that panel.
const QStringList kResistorText = {
    "This modification is useful if you require the ports to be LO on ",
    "power-on. e.g. HI bit signal alarm condition.",
};

const QStringList kModificationText = {
    "The MZ-Trio/Quad/Quint allows the user to configure the card to ",
    "return HI <default> or LO readings on unused inputs. Each port, (A, B ",
    "and C) of each 24 bit connector is configurable. If you would rather ",
    "have the card read LO on open ports, a minor modification is required. ",
    "Please call the number in the help menu \"Technical Support\" to ",
    "receive technical assistance. ",
};

// What a screen reader says of each circle: the option, and the jumper or part of the card it
// lies on as the card's printing names it. The five interrupt circles, left to right, lie on
// the jumpers of ports 0 to 4.
struct SpokenCircle {
    // speak() gives name to the circle's accessible name and description to its accessible
    // description.
    const char* name;
    const char* description;
};
const SpokenCircle kBufferSpoken = {
    "Buffer Enable, BEN/TST",
    "The BEN/TST jumper: in BEN the I/O buffers are always enabled, in TST the program enables them.",
};
const SpokenCircle kResistorSpoken = {
    "Resistor pull Up/Down, resistor networks",
    "The resistor networks beside the bracket that pull unused inputs HI; reading LO needs a modification.",
};
// Indexed by port. loadLayout pairs entry i with the i-th circle from the left, so IEN3Highlight
// receives the port 2 entry and BoardHighlight1 the port 4 entry, as the accessibility test
// expects.
const SpokenCircle kInterruptSpoken[] = {
    {"Interrupt Enable, IEN0/INP0", "The IEN0/INP0 jumper: interrupts of port 0."},
    {"Interrupt Enable, IEN1/INP1", "The IEN1/INP1 jumper: interrupts of port 1."},
    {"Interrupt Enable, IEN2/INP2", "The IEN2/INP2 jumper: interrupts of port 2."},
    {"Interrupt Enable, IEN3/INP3", "The IEN3/INP3 jumper: interrupts of port 3."},
    {"Interrupt Enable, IEN4/INP4", "The IEN4/INP4 jumper: interrupts of port 4."},
};

// The support line as the technical-support text reads it after "You can call us ".
const char* const kCallHow = "Monday to Friday, 8:00 a.m. to 5:00 p.m. Pacific Time (UTC-8), at +1 (858) 555-0142,";

// Names the component and returns the same pointer, so creation, naming and assignment fit in one
// expression. T keeps the caller's exact type, so no cast is needed.
template <typename T>
T* named(T* component, const char* name)
{
    component->setName(QString::fromLatin1(name));
    return component;
}

// Every board circle gets the same 17 by 25 size; only its place on the picture, its name and its
// title vary. Per the accessibility test, a circle with no spoken names is named from this title
// with the ampersand dropped.
TBoardHighlight* circle(tk::Component* owner, TBoardImage* board, const char* name, int left, int top,
                        const char* title)
{
    auto* c = named(new TBoardHighlight(owner, board), name);
    c->setGeometry(left, top, 17, 25);
    c->setTitle(QString::fromLatin1(title));
    return c;
}

// Bounds are in the coordinates of the parent, here the form's client area. Every panel is drawn
// without an outer bevel.
TRadioPanel* panel(tk::Component* owner, QWidget* parent, const char* name, QRect bounds, QStringList lines)
{
    auto* p = named(new TRadioPanel(owner, parent), name);
    p->setGeometry(bounds);
    p->setLines(lines);
    p->setBevelOuter(bvNone);
    return p;
}

// Places a label only by its top-left corner. A label that needs a width and word wrap, like
// Label5, is sized after this returns.
tk::Label* label(tk::Component* owner, QWidget* parent, const char* name, int left, int top, const char* caption,
                 bool bold)
{
    auto* l = named(new tk::Label(owner, parent), name);
    l->move(left, top);
    l->setBold(bold);
    l->setCaption(QString::fromLatin1(caption));
    return l;
}

tk::ComboBox* dropDown(tk::Component* owner, QWidget* parent, const char* name, QRect bounds, QStringList items)
{
    auto* box = named(new tk::ComboBox(owner, parent), name);
    box->setGeometry(bounds);
    box->addItems(items);
    // With no item chosen, IBoxChange's default case leaves IJumper as it is. BufferBox stays
    // empty until BufferPanelEnter or a jumper click picks an item.
    box->setCurrentIndex(-1); // no item chosen at start
    return box;
}

// A circle left without this falls back to the title-derived name and a generic description.
void speak(TBoardHighlight* circle, const SpokenCircle& spoken)
{
    circle->setAccessibleName(QString::fromLatin1(spoken.name));
    circle->setAccessibleDescription(QString::fromLatin1(spoken.description));
}

// Items are created unattached; the add calls in loadLayout build the File and Help menus once
// every item exists.
tk::MenuItem* menuItem(tk::Component* owner, const char* name, const char* caption)
{
    auto* item = named(new tk::MenuItem(owner), name);
    item->setCaption(QString::fromLatin1(caption));
    return item;
}

} // namespace

// Builds in dependency order: the board image before the circles that are its children, the panels
// before the jumpers, labels and lists inside them. Cross references and event bindings come last,
// because they need every component to exist.
void TMainForm::loadLayout()
{
    setCaption("Setup");
    // On the primary monitor, where a desktop opens a program's first window.
    setGeometry(tk::place::onPrimary({177, 89, 812, 612}, monitorOf(QGuiApplication::primaryScreen())));
    setColor(tk::clWhite);
    setFont(layoutFont()); // every control of the layout inherits it
    QWidget* area = client();

    // With auto-size off and stretch on, the photograph is drawn scaled to 662 by 261, whatever
    // the JPEG's own size.
    BoardImage1 = named(new TBoardImage(this, area), "BoardImage1");
    BoardImage1->setGeometry(96, 242, 662, 261);
    BoardImage1->setAutoSize(false);
    BoardImage1->setStretch(true);
    tk::Picture photo;
    // The photograph decodes on another core while the window is built, shown and first painted.
    photo.loadJpegInBackground(boardPhotoJpeg());
    // Each denser image carries its size ratio to the base photograph: 2 for the first, 3 for the
    // second.
    photo.setHighDensityJpeg(boardPhoto2xJpeg(), kBoardPhoto2xRatio);
    photo.addHighDensityJpeg(boardPhoto3xJpeg(), kBoardPhoto3xRatio);
    BoardImage1->setPicture(photo);

    // Coordinates are relative to BoardImage1. The & marks the access key, and all five interrupt
    // circles share one title.
    BufferHighlight = circle(this, BoardImage1, "BufferHighlight", 119, 5, "&Buffer Enable");
    IEN0Highlight = circle(this, BoardImage1, "IEN0Highlight", 138, 5, "&Interrupt Enable");
    resistorHighlight = circle(this, BoardImage1, "resistorHighlight", 98, 39, "&Resistor pull Up/Down");
    IEN1Highlight = circle(this, BoardImage1, "IEN1Highlight", 245, 5, "&Interrupt Enable");
    IEN3Highlight = circle(this, BoardImage1, "IEN3Highlight", 344, 5, "&Interrupt Enable");
    IEN4Highlight = circle(this, BoardImage1, "IEN4Highlight", 449, 8, "&Interrupt Enable");
    BoardHighlight1 = circle(this, BoardImage1, "BoardHighlight1", 548, 10, "&Interrupt Enable");

    speak(BufferHighlight, kBufferSpoken);
    speak(resistorHighlight, kResistorSpoken);
    // Ordered by left coordinate (138, 245, 344, 449, 548), which is the order the
    // kInterruptSpoken entries follow.
    TBoardHighlight* const interruptsLeftToRight[] = {IEN0Highlight, IEN1Highlight, IEN3Highlight, IEN4Highlight,
                                                      BoardHighlight1};
    // The count 5 matches both arrays, so adding a circle means growing both.
    for (int port = 0; port < 5; ++port) speak(interruptsLeftToRight[port], kInterruptSpoken[port]);

    BufferPanel = panel(this, area, "BufferPanel", {176, 48, 217, 81}, {kBufferText});
    BufferJumper = named(new TThreeJumper(this, BufferPanel), "BufferJumper");
    BufferJumper->setGeometry(24, 16, 18, 43);
    // BufferBoxChange maps jsRight to item 0, "Always Enabled", and jsLeft to item 1. IJumper gets
    // no starting state here.
    BufferJumper->setJumperState(jsRight);
    BufferJumper->setOrientation(otRight);
    Label1 = label(this, BufferPanel, "Label1", 45, 13, "TST", true);
    Label2 = label(this, BufferPanel, "Label2", 45, 51, "BEN", true);
    BufferBox = dropDown(this, BufferPanel, "BufferBox", {80, 24, 129, 21}, {"Always Enabled", "Software Tristated"});
    // The accessibility test expects this label to read "Buffer Enable": the circle's title
    // without its ampersand.
    labelForScreenReaders(BufferBox, BufferHighlight->PopupCaption());

    IPanel = panel(this, area, "IPanel", {544, 24, 209, 169}, {kInterruptText});
    IJumper = named(new TThreeJumper(this, IPanel), "IJumper");
    IJumper->setGeometry(16, 16, 18, 43);
    IJumper->setOrientation(otLeft);
    Label3 = label(this, IPanel, "Label3", 37, 13, "IENx", true);
    Label4 = label(this, IPanel, "Label4", 37, 52, "INPx", true);
    // Created with an empty caption, then given a size and word wrap so the long note breaks over
    // two lines.
    Label5 = label(this, IPanel, "Label5", 16, 80, "", false);
    Label5->setWordWrap(true);
    Label5->setGeometry(16, 80, 179, 26);
    Label5->setText("Note: The x in IENx and INPx can be 0 to 4 as appropriate.");
    Label6 = label(this, IPanel, "Label6", 16, 112, "MZ-Trio: Ports 0,1,2", true);
    Label7 = label(this, IPanel, "Label7", 16, 128, "MZ-Quad: Ports 0,1,2,3", true);
    Label8 = label(this, IPanel, "Label8", 16, 144, "MZ-Quint: Ports 0,1,2,3,4", true);
    // The item order is a contract with the handlers: IBoxChange maps items 0, 1 and 2 to open,
    // left and right, and IJumperClick maps them back.
    IBox = dropDown(this, IPanel, "IBox", {72, 27, 129, 21}, {"Disabled", "Programmable", "Always Enabled"});
    labelForScreenReaders(IBox, IEN0Highlight->PopupCaption());

    ResistorPanel = panel(this, area, "ResistorPanel", {408, 352, 353, 108}, kResistorText);
    Memo1 = named(new tk::Memo(this, ResistorPanel), "Memo1");
    Memo1->setGeometry(8, 8, 337, 89);
    // Made read-only before the lines go in. The accessibility test shows that lines added this
    // way keep the caret at the start, where a screen reader begins.
    tk::setReadOnlyText(Memo1);
    Memo1->setLines(kModificationText);
    Memo1->setAccessibleName("Reading LO on unused inputs");

    MainMenu1 = named(new tk::MainMenu(this), "MainMenu1");
    File1 = menuItem(this, "File1", "&File");
    Exit2 = menuItem(this, "Exit2", "&Exit");
    Exit2->setShortCut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Help1 = menuItem(this, "Help1", "&Help");
    Howtousethisprogram1 = menuItem(this, "Howtousethisprogram1", "H&ow to use this program");
    Howtousethisprogram1->setShortCut(QKeySequence(Qt::Key_F1));
    TechnicalSupport1 = menuItem(this, "TechnicalSupport1", "&Technical Support");
    // The menu tree is assembled only after every item exists; the form then attaches the finished
    // menu.
    MainMenu1->add(File1);
    File1->add(Exit2);
    MainMenu1->add(Help1);
    Help1->add(Howtousethisprogram1);
    Help1->add(TechnicalSupport1);

    // The supporter is created with the form as owner. Its fields are plain values set once here,
    // and kCallHow goes in unchanged.
    SetSup = named(new TSetupSupporter(this), "SetSup");
    SetSup->CompanyName = "Quorin";
    SetSup->CardNameA = "MZ-Trio/Quad/Quint";
    SetSup->CardNameB = "MZTrio/Quad/Quint";
    SetSup->CallHow = kCallHow;
    SetSup->MultiPort = true;
    SetSup->ChangeButtons = true;

    // References between components, resolved once all of them exist.
    BoardImage1->setFirst(BufferHighlight);
    BoardImage1->setMenu(MainMenu1);
    BufferHighlight->setRadioPanel(BufferPanel);
    // All five interrupt circles open the same IPanel, so one jumper and one list stand for every
    // port.
    IEN0Highlight->setRadioPanel(IPanel);
    resistorHighlight->setRadioPanel(ResistorPanel);
    IEN1Highlight->setRadioPanel(IPanel);
    IEN3Highlight->setRadioPanel(IPanel);
    IEN4Highlight->setRadioPanel(IPanel);
    BoardHighlight1->setRadioPanel(IPanel);
    setMenu(MainMenu1);

    // Event bindings.
    Exit2->OnClick = [this](tk::Component* s) { Exit2Click(s); };
    // The handlers are bound last, each lambda capturing this. The components they touch are
    // created with the form as owner.
    Howtousethisprogram1->OnClick = [this](tk::Component* s) { Howtousethisprogram1Click(s); };
    TechnicalSupport1->OnClick = [this](tk::Component* s) { TechnicalSupport1Click(s); };
    BufferPanel->OnEnter = [this](tk::Component* s) { BufferPanelEnter(s); };
    // BufferJumperClick first turns an open jumper into jsLeft, sets the list to match and then
    // calls BufferBoxChange, which writes the state back to the jumper.
    BufferJumper->OnClick = [this](tk::Component* s) { BufferJumperClick(s); };
    BufferBox->OnChange = [this](tk::Component* s) { BufferBoxChange(s); };
    IPanel->OnEnter = [this](tk::Component* s) { IPanelEnter(s); };
    IJumper->OnClick = [this](tk::Component* s) { IJumperClick(s); };
    IBox->OnChange = [this](tk::Component* s) { IBoxChange(s); };
    // The supporter asks for a card's text by index. SetSupGetCardString returns empty when the
    // driver query returns 0 or the device is not an MZ-Trio, MZ-Quad or MZ-Quint.
    SetSup->OnGetCardString = [this](tk::Component* s, std::int32_t index) { return SetSupGetCardString(s, index); };
}
