#pragma once

// The style holder: the hidden holder of the pressed token's arrow style, and the window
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
    Label tokenIndexLabel{"tokenIndexLabel"};  // shown token
    Button saveStyleButton{"saveStyleButton"};       // Save
    Frame arrowStyleFrame{"arrowStyleFrame"};
    // Arrow styles, the last character of a style code, and their options in one group.
    static constexpr int DirectionStyle = 0;  // "Direction": an arrowhead
    static constexpr int ScreenStyle = 1;     // "Screen": a bar
    static constexpr int NoEndStyle = 2;      // "No End": a plain path
    ControlArray<OptionButton> arrowStyleOptions{"arrowStyleOptions"};

    // Formation selector role: the preview marks previewMarks(0..10) of the ball and
    // the ten players. The selector creates them with its panel; the load puts every
    // mark that exists at a quarter of its token's court position.
    ControlArray<Label> previewMarks{"previewMarks"};
    // Puts mark i at a quarter of the court position (left, top), twips.
    void placePreviewMark(int i, double left, double top);
    // The selector's panel and what lies on it (built in dialogs/formation_selector).
    PictureBox formationPanel{"formationPanel"};
    ControlArray<Frame> formationFrames{"formationFrames"};
    ControlArray<Label> listCaptions{"listCaptions"};  // the caption above each list
    ControlArray<ComboBox> formationLists{"formationLists"};
    ControlArray<PictureBox> previews{"previews"};  // 0 offence, 1 defence
    Image selectorHelpButton{"selectorHelpButton"};
    CheckBox addToNotesBox{"addToNotesBox"};
    Button formationOkButton{"formationOkButton"};
    Button formationCancelButton{"formationCancelButton"};
    Button formationViewButton{"formationViewButton"};  // hidden: the lists run the preview
    // Once a list was chosen from or the preview or Ok ran.
    bool previewArmed = false;

    // While the holder holds a token, so that an arrow style change is stored and
    // saved at once; false after loading and while loadTokenStyle fills the window.
    bool styleLive = false;
    // Index of the token whose style is held; the index label shows it.
    int shownToken() const { return shownToken_; }
    void setShownToken(int index);

private:
    void createStyleControls();
    void arrowStyleChanged();
    void save();
    void storeArrowStyle();
    int shownToken_ = 0;
};

// The style holder while it is loaded, otherwise nullptr.
StyleHolder* loadedStyleHolder(MainWindow& w);
// Loads the style holder if it is not loaded: placed over the court, hidden, holding no token.
StyleHolder& loadStyleHolder(MainWindow& w);
// Unloads the style holder. Not from inside a handler of its own controls: the window is
// destroyed at once.
void unloadStyleHolder(MainWindow& w);
// Loads token `index` into the style holder (loading the holder when needed).
void loadTokenStyle(MainWindow& w, int index);
// The token the holder shows, loading the holder when needed ("0" just after a load).
int shownToken(MainWindow& w);

} // namespace velkaro
