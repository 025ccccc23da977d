#pragma once

// frmScale: the hidden holder of the pressed token's arrow style, and the window
// that carries the formation selector. As the style holder it is loaded but never
// shown: choosing an arrow style option stores it into the shown token's style code
// and saves the step at once.

#include "platform/control_array.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <string>

namespace velkaro {

class MainWindow;

class StyleHolder : public Form {
public:
    explicit StyleHolder(MainWindow& main);
    MainWindow& main;

    // Size at load; the window is centred on the court from it.
    static constexpr double DesignWidth = 3000;
    static constexpr double DesignHeight = 2400;

    // Style holder role.
    Label lblIndex{"lblIndex"};  // shown token
    Button cmdOk{"cmdOk"};       // Save
    Frame fraArrowStyle{"fraArrowStyle"};
    // Arrow styles, the last character of a style code, and their options in one group.
    static constexpr int DirectionStyle = 0;  // "Direction": an arrowhead
    static constexpr int ScreenStyle = 1;     // "Screen": a bar
    static constexpr int NoEndStyle = 2;      // "No End": a plain path
    ControlArray<OptionButton> Option3D1{"Option3D1"};

    // Formation selector role: the preview marks lblDefensePos(0..10) of the ball and
    // the ten players. The selector creates them with its panel; the load puts every
    // mark that exists at a quarter of its token's court position.
    ControlArray<Label> lblDefensePos{"lblDefensePos"};
    // Puts mark i at a quarter of the court position (left, top), twips.
    void placePreviewMark(int i, double left, double top);
    // The selector's panel and what lies on it (built in dialogs/formation_selector).
    PictureBox panelFormation{"panelFormation"};
    ControlArray<Frame> Frame3D4{"Frame3D4"};
    ControlArray<Label> lblExistingPlays{"lblExistingPlays"};  // the caption above each list
    ControlArray<ComboBox> cmbExistingPlays{"cmbExistingPlays"};
    ControlArray<PictureBox> Picture1{"Picture1"};
    ControlArray<Image> pctLineUp{"pctLineUp"};
    CheckBox chkAddtoNotes{"chkAddtoNotes"};
    ControlArray<Button> cmdOkFormation{"cmdOkFormation"};
    // "Y" once a list was chosen from or the preview or Ok ran.
    std::string& PreviewArmed() { return cmdOkFormation[2].Tag; }

    // "Y" while the holder holds a token, so that an arrow style change is stored and
    // saved at once; empty after loading and while loadattributes fills the window.
    std::string& StyleLive() { return cmdOk.Tag; }
    // Index of the token whose style is held.
    int shownToken() const;

private:
    void createStyleControls();
    void arrowStyleChanged();
    void save();
    void StoreArrowStyle();
};

// frmScale while it is loaded, otherwise nullptr.
StyleHolder* loadedStyleHolder(MainWindow& w);
// Loads frmScale if it is not loaded: placed over the court, hidden, holding no token.
StyleHolder& loadStyleHolder(MainWindow& w);
// Unloads frmScale. Not from inside a handler of its own controls: the window is
// destroyed at once.
void unloadStyleHolder(MainWindow& w);
// Loads token `index` into the style holder (loading the holder when needed).
void loadattributes(MainWindow& w, int index);
// The token the holder shows, loading the holder when needed ("0" just after a load).
int shownToken(MainWindow& w);

} // namespace velkaro
