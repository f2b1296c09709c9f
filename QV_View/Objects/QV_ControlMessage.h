#pragma once
// The message numbers and broadcast masks that the editor's objects exchange through sendToRegistry / receiveMessage,
// one name per number, with what the argument and the data carry. A number is declared nowhere else: grep its
// name to find every sender and every handler.
//
// The numbers that a layer below the editor sends are named in QV_AOMessage (VoxarumFrame/Circuits/QV_AOMessage.h)
// and not repeated here; the editor uses those names too: 8 QV_Message_InterCom, 12 QV_Message_NumberBufferSections
// (editor objects only note it in the log), 34 QV_Message_Ping (the colour view's and the preset selector's
// context menus also send it under kGraphicsMask), 192 QV_Message_MidiAssignChanged (also sent by a value display when it switches its pane),
// and the preset lists' notices to the browser views: 64, 71 to 73, 115 to 119, 121 to 123, 127 and 199.
#include <cstdint>

class QV_Colour;
class QV_ViewControl;

namespace QV_ControlMessage {

// Masks: an object's flag word is also the mask it receives broadcasts under.
inline constexpr uint32_t kViewsMask = 0x800;     // every control (its constructor sets the flag bit)
inline constexpr uint32_t kGraphicsMask = 0x1000;  // every graphic
inline constexpr uint32_t kColoursMask = 0x2000;   // every colour

// 29: a modulation link. From an assigner: argument the target parameter's id, data the matrix destination's
// depth parameter (the client bound to that id links to it); argument -1 or data null: the links are let go.
// From a pressed knob of a matrix module: argument the module's source number, no data (the assigner of that
// source rescans its routings).
inline constexpr uint32_t kModulationLink = 29;
// Argument: the type every control selected in edit mode answers the sender with (argument 35, the same data).
inline constexpr uint32_t kSelectionQuery = 35;
// A module or modulator went on (argument 1) or off (0); data: its short name.
inline constexpr uint32_t kModuleState = 36;
// Disposed controls announce their deletion again (kDeleted); the script writer sends it before it writes.
inline constexpr uint32_t kAnnounceDeletion = 38;
// The sender is being deleted: partners and listener ports let go of it.
inline constexpr uint32_t kDeleted = 39;
// Data: the FILE of the script being written. Controls write their CONTROL block, colours and graphics their
// script lines.
inline constexpr uint32_t kWriteScript = 40;
// Data: the FILE of the script being written. Controls write their PROPERTY lines, graphics their closing lines.
inline constexpr uint32_t kWriteScriptTail = 41;
// From the partner: data a PartnerBounds, how far it moved or grew; the follower does the same.
inline constexpr uint32_t kPartnerBounds = 43;
// From the partner: argument a graphic slot, data the graphic it took.
inline constexpr uint32_t kPartnerGraphic = 44;
// From the partner: argument a colour slot, data the colour it took.
inline constexpr uint32_t kPartnerColour = 45;
// A pane or rack switched its layer, or a pane was shown or hidden; argument: the layer (a rack's unit).
inline constexpr uint32_t kLayerChanged = 46;
// A master button's value to the buttons of its group; argument: the value.
inline constexpr uint32_t kGroupValue = 47;
// Fill an "Attach Pane" submenu: argument the menu; data the pane attached now. Layered controls with at least
// two layers add themselves.
inline constexpr uint32_t kLayerMenu = 48;
// Fill a submenu with the controls of one type: data a TypeMenuRequest.
inline constexpr uint32_t kTypeMenu = 50;
// As kLayerMenu, for every container whatever its layers.
inline constexpr uint32_t kContainerMenu = 51;
// From a colour: add it to a colour menu; data a ColourMenuRequest.
inline constexpr uint32_t kColourMenu = 52;
// Argument: the sender's listener port; controls offer their ports that fit it in a submenu.
inline constexpr uint32_t kPortProviderSearch = 53;
// A watched port changed: argument the port, data its value; the listener ports on it follow.
inline constexpr uint32_t kPortValueChanged = 54;
// Data: the graphic that changed; its users redraw.
inline constexpr uint32_t kGraphicChanged = 55;
// Data: the colour that changed; its users redraw.
inline constexpr uint32_t kColourChanged = 57;
// From a colour: data the int number of the menu the colours a control offers go to.
inline constexpr uint32_t kOfferColours = 58;
// From a graphic: data the int number of the menu the graphic offers itself in.
inline constexpr uint32_t kOfferGraphics = 59;
// A selection message: each selected control arrives as the sender; argument the layer mask to embed it with.
inline constexpr uint32_t kEmbedToLayer = 60;
// To the display chain: argument the record's index, data the info-display record.
inline constexpr uint32_t kInfoRecord = 61;
// Data: a QV_StringProvider whose text the info displays show (drag feedback, a button's hover texts); null
// clears it.
inline constexpr uint32_t kInfoText = 62;
// Data: a progress record for the info displays.
inline constexpr uint32_t kProgress = 63;
// To the root view: toggle the grid and say so in the info display.
inline constexpr uint32_t kToggleGrid = 65;
// To the control that started an in-place text input, when it ends: argument 1 cancelled, 0 taken; data the
// caller's identifier. Controls finish a rename or take the typed value; edit-menu fields refresh.
inline constexpr uint32_t kTextInputEnded = 68;
// Module re-basing: data the int new first-parameter index, argument the parameter's offset in the module. A
// snapshot dial re-binds the ports of its parameters to the selected snapshot's copies this way.
inline constexpr uint32_t kModuleRebase = 69;
// Data: a list's module name; that list's folder tree is read again.
inline constexpr uint32_t kReloadFolders = 74;
// The editor has finished building (data: the int count of editor openings). Controls read their preferences
// again and bind what they look up by name; the root view sends it again when it shows the inspector or the
// XForms tools, whose fields bind on it.
inline constexpr uint32_t kViewInitialized = 75;
// A control's size changed (to its parent), or, broadcast by the view manager, the GUI scale did.
inline constexpr uint32_t kBoundsChanged = 76;
// Data: a key text for the view manager: each leading '^' adds Shift, each '@' Command, then the key.
inline constexpr uint32_t kKeyText = 77;
// The root view was clicked where no control is.
inline constexpr uint32_t kBackgroundClick = 78;
// A name was selected or entered (argument 1) or left (0); data: the name. Module focus, page changes and the
// view manager's hint text travel this way.
inline constexpr uint32_t kNameSelected = 79;
// The selection's answer to a meta pad's kSelectionQuery; data: the pad.
inline constexpr uint32_t kAssignFromSelection = 88;
// Patch cables. Data: an int the cable inputs count themselves into; with argument kWireCountAll every input
// counts, with another only those fed by the sender.
inline constexpr uint32_t kWireCount = 93;
inline constexpr int32_t kWireCountAll = 99;
// Data: the QV_View_WireIn* cell the wire boss (the input that keeps the cable texts) writes itself into.
inline constexpr uint32_t kWireBossQuery = 94;
// From the wire boss: every input registers with it; argument the table's entries, data the table.
inline constexpr uint32_t kWireRegister = 95;
// From an output jack dragged with all its cables: data the name of the output they move to, null to unplug.
inline constexpr uint32_t kWireSourceMoved = 96;
// From an input whose plug was dragged away: data the input that took it, or null.
inline constexpr uint32_t kWirePlugMoved = 97;
// From a pane to its rack: data the member's new name.
inline constexpr uint32_t kMemberRenamed = 100;
// A hidden control asks its parent to show it.
inline constexpr uint32_t kReveal = 101;
// The cables' look (transparency, weight) changed; argument: the style item.
inline constexpr uint32_t kWireStyleChanged = 102;
// Data: an int to which every control adds its type's extra size; the view manager logs the sum as the size of
// the UI.
inline constexpr uint32_t kTypeExtraSize = 104;
// From a hotspot writing its page: argument 0 the hotspots write their positions, 1 their links, 2 their tooltips.
inline constexpr uint32_t kHotspotPage = 105;
// Argument: the requester's colour slot, or -1 for a broadcast; data: the colour to edit.
inline constexpr uint32_t kEditColour = 108;
// The reply to kEditColour: data is the colour chosen for the slot in the argument.
inline constexpr uint32_t kColourAndInspect = 109;
// A published attribute was changed from outside; data: the address of the member (an edit-menu field sends its
// bound int).
inline constexpr uint32_t kAttributeChanged = 110;
// The preset browser's commands; data: the list's module name.
inline constexpr uint32_t kFolderUp = 112;        // display root one level up
inline constexpr uint32_t kFolderToTop = 113;     // display root to the top
inline constexpr uint32_t kRestorePreset = 114;   // RESTORE pressed
inline constexpr uint32_t kShowDirectory = 124;   // DIRECTORY pressed
inline constexpr uint32_t kShowSearch = 125;      // SEARCH pressed
inline constexpr uint32_t kShowSearchKept = 126;  // show the search keeping it
// From the image loader's thread, to each graphic waiting to load: data the int count of images this pass has
// loaded; a graphic in use loads itself while the count is below ten.
inline constexpr uint32_t kLoadImages = 128;
// To the view manager: data an int that it sets to 1.
inline constexpr uint32_t kEditorPresent = 129;
// A script line whose keyword begins with '.', for the host: argument the token count, data the line.
inline constexpr uint32_t kScriptCommand = 190;
// Fill a "Linked Control" submenu: argument the menu, data the control linked now.
inline constexpr uint32_t kLinkTargets = 191;
// A two-level tagger was shown (argument 1) or hidden (0); data: the tagger.
inline constexpr uint32_t kTaggerVisibility = 196;
// Show a tag group in the tag filter: argument the group id, data the list's module name (a std::string).
inline constexpr uint32_t kShowTagGroup = 197;
// The editor's view was taken out of its window (the controls' worker threads stop), or put into one.
inline constexpr uint32_t kViewDetached = 200;
inline constexpr uint32_t kViewAttached = 201;
// A control got its name: created from the edit menus, or renamed through a field; data: the control.
inline constexpr uint32_t kControlNamed = 202;
// To a scroll view's content: argument 0 vertical, 1 horizontal.
inline constexpr uint32_t kContentDirection = 203;
// The set of modulation sources in use changed; argument: the view interface's update argument.
inline constexpr uint32_t kModulatorsChanged = 204;
// A direction pad opened its menu layer; data: the pad. Other open menus close.
inline constexpr uint32_t kMenuLayerOpened = 205;

// Data of kPartnerBounds: a leading int, then how far each edge moved outwards.
struct PartnerBounds {
    int32_t reserved;
    float left, top, right, bottom;
};
// Data of kTypeMenu: the type whose controls join the menu, the control to check and the items' code.
struct TypeMenuRequest {
    char typeName[32];
    QV_ViewControl* current;
    int32_t code;
};
// Data of kColourMenu: the menu, the current colour (unused by controls) and the colour slot.
struct ColourMenuRequest {
    int32_t menu;
    QV_Colour* current;
    int32_t slot;
};

}  // namespace QV_ControlMessage
