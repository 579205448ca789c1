// The widget module's creation procedures: widgets, windows and menus, with what the module's
// declarations share: optional arguments, the automatic callback number and the bounds records
// (see menu_f90.h).
#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "include/toolkit_services.h"
#include "runtime/farray.h"
#include "runtime/ftext.h"

using OptInt = std::optional<int>;
using OptText = std::optional<std::string_view>;

// The value 50000 given for any callback of a creation asks for an automatic number: the new
// widget's id plus the offset of the callback's kind.
constexpr int AUTO_CALLBACK = 50000;

// A world box in the order x min, x max, y min, y max.
struct GraphicsBounds {
    // All four default to zero, so a default-constructed box has equal minimum and maximum on both
    // axes.
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
// A pixel box in the same order.
struct PixelBounds {
    // gmEnqGraphicsPixelBounds fills this record, in the same member order as GraphicsBounds.
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};


// ---- widget creation ----

struct ValueEntryOptions {
    // Option positions continue after the fixed parameters: parent through mode take positions
    // 1-9, so the first option is 10. The same count holds for every options struct below; for
    // example, gmCreateMenuEntry has two fixed parameters, and its options start at 3.
    OptInt value_type{};                        // 10 (over 34)
    OptInt value_type_option{};                 // 11
    OptText prefix{}, suffix{};                   // 12, 13
    OptInt value_size{};                        // 14
    // The float limits at 15 and 16 and the double limits dlimit1 and dlimit2 at 44 and 45 are
    // separate members. No member stands for position 43.
    std::optional<float> limit1{}, limit2{};      // 15, 16
    OptInt colour1{}, colour1_alt{};              // 17 (over 18), 18
    OptInt colour2{}, colour2_alt{};              // 19 (over 20), 20
    OptInt colour3{};                           // 21
    OptInt fourth{};                            // 22
    OptInt xjust{}, yjust{}, expansion{};           // 23, 24, 25
    OptText help{};                             // 26
    OptInt help_mode{};                         // 27
    OptInt prop98{}, prop98_second{};             // 28, 29
    // Any callback member here, and in the structs below, may be set to AUTO_CALLBACK to have its
    // number derived from the new widget's id.
    OptInt callback{}, select_callback{}, move_callback{}, dragdrop_callback{};  // 30-33
    OptInt value_type_alt{};                    // 34
    OptInt escape74_first{};                    // 35
    OptInt justification{};                     // 36: 1 field width negative, 0 positive
    OptInt status{};                            // 37
    OptInt escape74_second{};                   // 38
    OptInt prop126{};                           // 39
    OptInt value_error_callback{};              // 40
    OptInt prop129{};                           // 41
    OptInt prop131{};                           // 42
    std::optional<double> dlimit1{}, dlimit2{};   // 44, 45
    std::optional<double> prop103{};            // 46 (the double part of property 103)
};
// The three overloads differ only in the type of value: 0.0 selects this form, 0.0f the float form
// and 0 the int form. A long argument converts equally well to all three, so the call is ambiguous
// and does not compile.
int gmCreateValueEntry(int parent, int x, int y, int width, int height, double value, int field_width,
                       int decimals, int mode, const ValueEntryOptions& o = {});
int gmCreateValueEntry(int parent, int x, int y, int width, int height, float value, int field_width,
                       int decimals, int mode, const ValueEntryOptions& o = {});
int gmCreateValueEntry(int parent, int x, int y, int width, int height, int value, int field_width, int decimals,
                       int mode, const ValueEntryOptions& o = {});

// Declaration order follows the positions, so designated initializers must list members in that
// order; for example, .help must come before .callback.
struct TextEntryOptions {
    OptInt text_type{}, text_type_option{}, text_size{};  // 9 (over 33), 10, 11
    OptInt colour1{}, colour1_alt{}, colour2{}, colour2_alt{}, colour3{}, fourth{};  // 12-17
    OptInt xjust{}, yjust{}, expansion{};                 // 18-20
    OptText help{};                                   // 21
    OptInt help_mode{};                               // 22
    OptInt prop98{}, prop98_second{};                   // 23, 24
    OptInt scroll_mode{};                             // 25: 32763 -> 1, 32764 -> 2
    OptInt justification{};                           // 26
    OptInt callback{}, select_callback{}, move_callback{}, change_callback{}, dragdrop_callback{},
        filedrop_callback{};                        // 27-32
    OptInt text_type_alt{};                           // 33
    OptInt doubleclick_callback{};                    // 34
    OptInt escape74_first{};                          // 35
    // escape75_third is declared apart from the other two, at 42 after prop131, so a designated
    // initializer naming all three cannot keep them together.
    OptInt escape75_first{}, escape75_second{};         // 36, 37
    OptInt status{};                                  // 38
    OptInt prop126{}, prop129{}, prop131{};               // 39, 40, 41
    OptInt escape75_third{};                          // 42
    OptInt link_callback{};                           // 43
};
int gmCreateTextEntry(int parent, int x, int y, int width, int height, std::string_view text, int limit, int mode,
                      const TextEntryOptions& o = {});

struct ToggleButtonOptions {
    OptInt toggle_type{}, toggle_size{}, accelerator{};   // 8 (over 25), 9, 10
    OptInt colour1{}, colour2{}, colour3{};               // 11-13
    OptInt xjust{}, yjust{}, expansion{};                 // 14-16
    OptText help{};                                   // 17
    OptInt help_mode{};                               // 18
    OptInt prop98{}, prop98_second{};                   // 19, 20
    OptInt callback{}, select_callback{}, move_callback{}, dragdrop_callback{};  // 21-24
    OptInt toggle_type_alt{};                         // 25
    OptInt status{}, prop126{}, prop131{};                // 26-28
};
int gmCreateToggleButton(int parent, int x, int y, int width, int height, std::string_view text, int state,
                         const ToggleButtonOptions& o = {});

struct PushButtonOptions {
    // Here accelerator comes before the type members, whereas in ToggleButtonOptions the type
    // leads and accelerator comes third.
    OptInt accelerator{}, button_type{}, button_size{};   // 7, 8 (over 27), 9
    OptInt attribute1{}, attribute2{}, attribute3{};      // 10-12
    OptInt xjust{}, yjust{}, expansion{};                 // 13-15
    OptText help{};                                   // 16
    OptInt help_mode{};                               // 17
    OptInt prop98{}, prop98_second{};                   // 18, 19
    OptInt callback{}, move_callback{}, select_callback{};  // 20-22
    OptInt status_flag{};                             // 23: 1 sets status 3
    OptInt dragselect_callback{}, dragmove_callback{}, dragdrop_callback{};  // 24-26
    OptInt button_type_alt{};                         // 27
    OptInt doubleclick_callback{}, filedrop_callback{}; // 28, 29
    // status at 31 is a separate member from status_flag at 23; both can be given.
    OptInt prop100{}, status{}, prop30{}, prop126{}, prop131{};  // 30-34
};
int gmCreatePushButton(int parent, int x, int y, int width, int height, std::string_view text,
                       const PushButtonOptions& o = {});

// The radio box has no text among its fixed parameters; its title is the optional position 8.
struct RadioBoxOptions {
    OptInt radio_type{}, panel_type{};                  // 6 (over 24), 7
    OptText title{};                                  // 8
    OptInt colour1{}, colour2{}, colour3{}, colour4{};      // 9-12
    OptInt xjust{}, yjust{}, expansion{};                 // 13-15
    OptInt select_callback{};                         // 16
    OptText help{};                                   // 17
    OptInt help_mode{};                               // 18
    OptInt prop98{}, prop98_second{};                   // 19, 20
    OptInt callback{}, move_callback{}, dragdrop_callback{};  // 21-23
    OptInt radio_type_alt{};                          // 24
    OptInt status{}, prop126{};                         // 25, 26
};
int gmCreateRadioBox(int parent, int x, int y, int width, int height, const RadioBoxOptions& o = {});

struct ListBoxOptions {
    OptInt type1{}, type2{}, type2_alt{}, type3{};          // 7 (over 18), 8 (over 9), 9, 10
    OptInt xjust{}, yjust{}, expansion{};                 // 11-13
    OptInt callback{}, select_callback{}, change_callback{}, dragdrop_callback{};  // 14-17
    OptInt type1_alt{};                               // 18
    OptInt doubleclick_callback{}, filedrop_callback{}; // 19, 20
    OptInt max_width{};                               // 21
    // The two escape111 members at 22 and 23 follow max_width and come before status.
    OptInt escape111_first{}, escape111_second{};       // 22, 23
    OptInt status{}, prop131{};                         // 24, 25
};
int gmCreateListBox(int parent, int x, int y, int width, int height, int list_kind, const ListBoxOptions& o = {});

struct IconOptions {
    OptInt icon_type{};                               // 9 (over 26): 7 -> 0
    OptText button_text{};                            // 10
    OptInt icon_size{};                               // 11
    OptInt xjust{}, yjust{}, expansion{};                 // 12-14
    OptText help{};                                   // 15
    OptInt help_mode{};                               // 16
    OptInt prop98{}, prop98_second{};                   // 17, 18
    OptInt callback{}, select_callback{}, move_callback{};  // 19-21
    // status_flag at 22 and status at 29 are distinct members, the same pairing as in
    // PushButtonOptions.
    OptInt status_flag{};                             // 22
    OptInt dragselect_callback{}, dragmove_callback{}, dragdrop_callback{};  // 23-25
    OptInt icon_type_alt{};                           // 26
    OptInt doubleclick_callback{};                    // 27
    OptInt prop100{}, status{}, prop126{}, prop131{};       // 28-31
};
// icon_name, icon1 and icon2 are fixed positions 6-8, so the options start at 9.
int gmCreateIcon(int parent, int x, int y, int width, int height, std::string_view icon_name, int icon1, int icon2,
                 const IconOptions& o = {});

struct GraphicsFrameOptions {
    OptInt frame_type{};                              // 7: absent or 0 -> 0, 40 -> 1
    OptInt xjust{}, yjust{}, expansion{};                 // 8-10
    OptText help{};                                   // 11
    OptInt help_mode{};                               // 12
    OptInt prop98{}, prop98_second{};                   // 13, 14
    OptInt callback{}, select_callback{}, move_callback{}, expose_callback{}, dragdrop_callback{},
        filedrop_callback{};                        // 15-20
    OptInt status{}, prop126{};                         // 21, 22
};
// bounds counts as the single position 6 even though it carries four numbers, which is why
// frame_type is 7.
int gmCreateGraphicsFrame(int parent, int x, int y, int width, int height, const GraphicsBounds& bounds,
                          const GraphicsFrameOptions& o = {});

// ---- window and menu creation ----

struct MasterWindowOptions {
    OptInt max_width{}, max_height{};                   // 7, 8
    OptInt xjust{}, yjust{};                            // 9, 10
    OptInt icon1{};                                   // 11
    OptText icon_name{};                              // 12
    OptInt icon2{};                                   // 13
    OptInt callback{}, select_callback{}, dragdrop_callback{};  // 14-16
    OptInt draw_mode{}, build_mode{};                   // 17, 18
};
// title_type and title are positions 5 and 6, which puts max_width at 7.
int gmCreateMasterWindow(int x, int y, int width, int height, int title_type, std::string_view title,
                         const MasterWindowOptions& o = {});

// The members match MasterWindowOptions shifted by one position for parent, with remove_mode at 19
// where the master window has build_mode at 18.
struct DialogueBoxOptions {
    OptInt max_width{}, max_height{};                   // 8, 9
    OptInt xjust{}, yjust{};                            // 10, 11
    OptInt icon1{};                                   // 12
    OptText icon_name{};                              // 13
    OptInt icon2{};                                   // 14
    OptInt callback{}, select_callback{}, dragdrop_callback{};  // 15-17
    OptInt draw_mode{}, remove_mode{};                  // 18, 19
};
int gmCreateComplexDialogueBox(int parent, int x, int y, int width, int height, int title_type,
                               std::string_view title, const DialogueBoxOptions& o = {});
// Two further entries that do the same.
int gmCreateComplexDialogBox(int parent, int x, int y, int width, int height, int title_type, std::string_view title,
                             const DialogueBoxOptions& o = {});
int gmCreateDialogueBox(int parent, int x, int y, int width, int height, int title_type, std::string_view title,
                        const DialogueBoxOptions& o = {});

int gmCreateMenuBar(int window);
int GMCREATEPULLDOWNMENU(int title);
// gmCreateMenuSeparator takes only the menu and has no options.
int gmCreateMenuSeparator(int menu);

// escape854_third_alt at 8 is declared before status and escape854_third at 10, so designated
// initializers must list them in that order.
struct MenuEntryOptions {
    OptInt accelerator{};                             // 3
    OptInt callback{};                                // 4
    OptText help{};                                   // 5
    OptInt escape854_first{}, escape854_second{};       // 6, 7
    OptInt escape854_third_alt{};                     // 8
    OptInt status{};                                  // 9
    OptInt escape854_third{};                         // 10 (over 8)
};
int gmCreateMenuEntry(int parent, std::string_view text, const MenuEntryOptions& o = {});

// second_text is declared before first_text, matching positions 5 and 6, so a designated
// initializer must name .second_text first.
struct StatusBarOptions {
    OptInt type{};                                    // 2
    OptInt pane1{}, pane2{};                            // 3, 4
    OptText second_text{};                            // 5
    OptText first_text{};                             // 6
    OptInt dragdrop_callback{};                       // 7
};
int gmCreateStatusBar(int window, const StatusBarOptions& o = {});

// Here build_mode moves to 21, after the escape1300 pair and filedrop_callback, whereas
// MasterWindowOptions has it at 18.
struct MDIMasterWindowOptions {
    OptInt max_width{}, max_height{}, xjust{}, yjust{};     // 7-10
    OptInt icon1{};                                   // 11
    OptText icon_name{};                              // 12
    OptInt icon2{};                                   // 13
    OptInt callback{}, select_callback{}, dragdrop_callback{};  // 14-16
    OptInt draw_mode{};                               // 17
    OptText escape1300_text{};                        // 18
    OptInt escape1300_value{};                        // 19
    OptInt filedrop_callback{};                       // 20
    OptInt build_mode{};                              // 21
};
int gmCreateMDIMasterWindow(int x, int y, int width, int height, int title_type, std::string_view title,
                            const MDIMasterWindowOptions& o = {});

// This struct has no xjust or yjust members, and select_callback is declared before callback, the
// reverse of DialogueBoxOptions.
struct MDIDialogueBoxOptions {
    OptInt max_width{}, max_height{};                   // 8, 9
    OptInt icon1{};                                   // 10
    OptText icon_name{};                              // 11
    OptInt icon2{};                                   // 12
    OptInt select_callback{}, callback{}, dragdrop_callback{};  // 13-15
    OptInt draw_mode{}, remove_mode{};                  // 16, 17
};
int gmCreateMDIComplexDialogueBox(int parent, int x, int y, int width, int height, int title_type,
                                  std::string_view title, const MDIDialogueBoxOptions& o = {});
// All three MDI dialogue entries take the same MDIDialogueBoxOptions.
int gmCreateMDIComplexDialogBox(int parent, int x, int y, int width, int height, int title_type,
                                std::string_view title, const MDIDialogueBoxOptions& o = {});
int gmCreateMDIDialogueBox(int parent, int x, int y, int width, int height, int title_type, std::string_view title,
                           const MDIDialogueBoxOptions& o = {});

// One options struct serves all three tab box entries below; parent through height take positions
// 1-5.
struct TabDialogueBoxOptions {
    OptInt xjust{}, yjust{}, expansion{};                 // 6-8
    OptInt callback{}, select_callback{}, dragdrop_callback{};  // 9-11
    OptInt status{};                                  // 12
};
int gmCreateTabDialogueBox(int parent, int x, int y, int width, int height, const TabDialogueBoxOptions& o = {});
int gmCreateTabDialogBox(int parent, int x, int y, int width, int height, const TabDialogueBoxOptions& o = {});
int gmCreateTabBox(int parent, int x, int y, int width, int height, const TabDialogueBoxOptions& o = {});

// Positions 6-9 are max_width, max_height, xjust and yjust. Unlike the window options above, this
// struct has no select_callback member.
struct PopupMenuOptions {
    OptInt max_width{}, max_height{}, xjust{}, yjust{};     // 6-9
    OptInt icon1{};                                   // 10
    OptText icon_name{};                              // 11
    OptInt icon2{};                                   // 12
    OptInt callback{}, dragdrop_callback{};             // 13, 14
    OptInt remove_mode{};                             // 15
};
int gmCreatePopupMenu(int parent, int popup1, int popup2, int title_type, std::string_view title,
                      const PopupMenuOptions& o = {});

