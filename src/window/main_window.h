#pragma once

// The main window: its controls at their design places, the program-wide tables,
// and the window's state. Behaviour lives in the subsystem folders; each one wires
// the events of the controls it owns, and WiredWindow is the window with all of them
// wired.

#include "model/play_model.h"
#include "model/tokens.h"
#include "platform/canvas.h"
#include "platform/control_array.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/platform.h"
#include "platform/playbook_rewrite.h"
#include "storage/play_index.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace velkaro {

class EditHistory;

// The value of a ticked check box.
constexpr int Checked = 1;

// Where a playback run stands: running, held by the space bar, or cancelled by Esc.
enum class PlaybackPause { None, Paused, Cancelled };

// The paths on the court, as the Lines button shows them: hidden ("Lines"), shown
// ("Off"), or shown and to be drawn again on the next press ("Off ").
enum class PathsState { Hidden, Shown, RedrawRequested };

class MainWindow : public Form {
public:
    Platform& platform;
    Canvas& court;
    PlayModel model;
    // The open playbook as the program last read (its play list) or wrote it: a file that
    // differs was changed by someone else. Nothing before the first read.
    std::optional<FileIdentity> playbookIdentity;
    // Where each play's lines lie in the playbook, from the last read of its play list, so
    // that a step of any play loads without reading the file above it.
    PlayIndex playIndex;

    // What the shown step's load put into the window besides the token places. A save
    // into a playbook changed outside keeps the file's value of whatever still equals this.
    struct LoadedValues {
        std::string notes;
        std::array<std::string, TokenCount> styles;
        int combine = 0, showDefense = 0, fullCourt = 0, players = 0, cones = 0;
        std::string stepCount;
        bool operator==(const LoadedValues&) const = default;
    };
    LoadedValues loadedValues() const;
    LoadedValues asLoaded;

    // Window-level areas.
    PictureBox courtPanel{"courtPanel"};
    PictureBox controlPanel{"controlPanel"};
    ListBox playList{"playList"};  // the plays on the right of the court

    // On the court panel. A token is one of TokenCount images (model/tokens.h).
    ControlArray<Image> tokens{"tokens"};
    ControlArray<Label> uniformLabels{"uniformLabels"};  // 1..5, on the offensive players
    Image screenPicture{"screenPicture"};  // a player's picture while he screens
    ControlArray<Image> ownPictures{"ownPictures"};  // 1..5, each player's picture kept aside
    Label watermark{"watermark"};
    Label watermarkShadow{"watermarkShadow"};
    Label titleLabel{"titleLabel"};  // the playbook's title
    Label benchLabel{"benchLabel"};
    ControlArray<Label> coordinateLabels{"coordinateLabels"};

    // On the control panel.
    Button openPlaybookButton{"openPlaybookButton"};
    Image helpButton{"helpButton"};
    Label categoryLabel{"categoryLabel"};
    ComboBox playBox{"playBox"};  // the play's name, editable, and the plays to choose from
    ControlArray<LineControl> panelRules{"panelRules"};
    Label stepLabel{"stepLabel"};
    Label stepCountLabel{"stepCountLabel"};
    ComboBox stepList{"stepList"};  // "1".."N"
    Image stepBackButton{"stepBackButton"};
    Image stepForwardButton{"stepForwardButton"};
    ScrollBar speedBar{"speedBar"};  // frames per move
    Image startAnimationButton{"startAnimationButton"};
    Image stopAnimationButton{"stopAnimationButton"};
    Label fasterLabel{"fasterLabel"};
    Label slowerLabel{"slowerLabel"};
    Label animateLabel{"animateLabel"};
    Label notesLabel{"notesLabel"};
    // The second and third pass option and the screen, dragged onto the court.
    ControlArray<Image> markButtons{"markButtons"};
    Label screenedPlayerLabel{"screenedPlayerLabel"};
    Frame lineControlsFrame{"lineControlsFrame"};
    OptionButton singleStepOption{"singleStepOption"};
    OptionButton multiStepOption{"multiStepOption"};
    ListBox stepRangeList{"stepRangeList"};  // the steps Multi Step draws
    Image closeLineControlsButton{"closeLineControlsButton"};
    TextBox notesBox{"notesBox"};
    Label playersLabel{"playersLabel"};
    ComboBox playersBox{"playersBox"};
    Label conesLabel{"conesLabel"};
    ComboBox conesBox{"conesBox"};
    // Black, red and blue pens, the eraser, and the clear-court tool.
    ControlArray<Image> penTools{"penTools"};
    CheckBox showDefenseBox{"showDefenseBox"};
    CheckBox fullCourtBox{"fullCourtBox"};
    CheckBox autoUpdateBox{"autoUpdateBox"};
    CheckBox lineDefenseBox{"lineDefenseBox"};
    CheckBox uniformNumbersBox{"uniformNumbersBox"};
    CheckBox combineBox{"combineBox"};
    CheckBox thickBox{"thickBox"};
    Image lowerStepBackButton{"lowerStepBackButton"};
    Image lowerStepForwardButton{"lowerStepForwardButton"};
    Button playersButton{"playersButton"};  // "Players", or "Notes" while the counts show
    Button resetButton{"resetButton"};
    Button linesButton{"linesButton"};
    Button editSaveButton{"editSaveButton"};  // "EDIT", or "SAVE" once the step changed
    Button exitButton{"exitButton"};
    Label statusLine{"statusLine"};
    // The authoring buttons beside the lists: New play, Add step, Save step.
    Button newPlayButton{"newPlayButton"};
    Button addStepButton{"addStepButton"};
    Button saveStepButton{"saveStepButton"};

    // The menu bar's entries; each behaviour folder wires the ones it owns.
    MenuEntry mnuOpenPlaybook{"Open Playbook...", {"Ctrl+O"}};
    MenuEntry mnuExportPicture{"Export Picture..."};
    MenuEntry mnuExportAnimation{"Export Animation..."};
    MenuEntry mnuExportWebPage{"Export Web Page..."};
    MenuEntry mnuPrintPlay{"Print Play...", {"Ctrl+P"}};
    MenuEntry mnuPrintPlaybook{"Print Playbook..."};
    MenuEntry mnuExit{"Exit", {"Ctrl+Q"}};
    MenuEntry mnuUndo{"Undo", {"Ctrl+Z"}};
    MenuEntry mnuRedo{"Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}};
    MenuEntry mnuSaveStep{"Save Step", {"Ctrl+S"}};
    MenuEntry mnuNewPlay{"New Play...", {"Ctrl+N"}};
    MenuEntry mnuRenamePlay{"Rename..."};
    MenuEntry mnuDuplicatePlay{"Duplicate"};
    MenuEntry mnuDeletePlay{"Delete..."};
    MenuEntry mnuMirrorPlay{"Mirror"};
    MenuEntry mnuMovePlayUp{"Move Up"};
    MenuEntry mnuMovePlayDown{"Move Down"};
    MenuEntry mnuAnimate{"Animate", {"F5"}};
    MenuEntry mnuPreviousStep{"Previous", {"PgUp"}};
    MenuEntry mnuNextStep{"Next", {"PgDown"}};
    MenuEntry mnuAddStep{"Add Step"};
    MenuEntry mnuInsertStep{"Insert Step After"};
    MenuEntry mnuDeleteStep{"Delete Step..."};
    MenuEntry mnuMoveStepEarlier{"Move Earlier"};
    MenuEntry mnuMoveStepLater{"Move Later"};
    MenuEntry mnuCreatingPlays{"Creating Plays", {"F1"}};
    MenuEntry mnuAbout{"About"};

    // The open playbook's path without ".sit", and its title line.
    std::string playbookBase;
    // The playbook whose plays the lists hold, named in the window's title.
    std::string listedPlaybook;
    const std::string& playbookTitle() const { return playbookTitle_; }
    void setPlaybookTitle(std::string title);
    // "Playbook", "Formation" or "Defense": the kind of the open playbook.
    const std::string& category() const { return category_; }
    void setCategory(std::string category);
    // Whether the shown step differs from the file (Save asks before leaving it).
    bool stepChanged() const { return stepChanged_; }
    void setStepChanged(bool changed);
    // The play header's step count, as the header gives it.
    const std::string& stepCount() const { return stepCount_; }
    void setStepCount(std::string count);
    // Set around list changes made by the program whose click handling must not run.
    bool listEventsSuspended = false;
    // List positions of the play and step last loaded into the window.
    int loadedPlayEntry = 0;
    int loadedStepEntry = 0;
    // The coach typed into the play box since a play was chosen or its name saved: the
    // save writes the typed name into every line of the play.
    bool playNameTyped = false;
    // The last load found no such play in the file.
    bool playNotFound = false;
    // The token last pressed or dropped on, and where on it the drag began (twips).
    int selectedToken = 1;
    double grabX = 0;
    double grabY = 0;
    PlaybackPause pause = PlaybackPause::None;
    bool playbackRunning = false;
    PathsState pathsState() const { return pathsState_; }
    void setPathsState(PathsState state);
    // Whether the players and cones counts show in place of the notes.
    bool countsShown() const { return countsShown_; }
    void setCountsShown(bool shown);
    // The pen's ink while a pen or the eraser is chosen.
    std::optional<Colour> penColour;
    // The number each offensive player wears (1..5), as its number label shows it.
    std::array<int, 6> uniformNumbers = UniformNumber;
    // Reset tells once per run that formations are meant for step 1.
    bool formationHintShown = false;

    void setStatus(std::string text) { statusLine.Caption = std::move(text); }
    // Why the last save wrote nothing, when only the status line said so; empty otherwise.
    std::string stepNotSavedReason;

    // The secondary window (the dialogs' StyleHolder), loaded on demand.
    std::unique_ptr<Form> styleHolder;
    // The undo history of the open playbook, owned by the wired window.
    EditHistory* history = nullptr;

    // Where the pen stroke being drawn has reached, and with which button, so that
    // its next point joins on; empty between strokes.
    struct StrokeEnd {
        double x = 0, y = 0;
        int button = 0;
    };
    std::optional<StrokeEnd> strokeEnd;

    // Set by the exit: the program ends once the handler returns.
    bool unloaded = false;

protected:
    // Only with its behaviour wired (WiredWindow) is the window of any use.
    // The court canvas is the persistent drawing surface behind courtPanel.
    MainWindow(Platform& platform, Canvas& courtCanvas);

private:
    void createControls();
    void createMenus();
    std::string playbookTitle_;
    std::string category_;
    bool stepChanged_ = false;
    std::string stepCount_;
    PathsState pathsState_ = PathsState::Hidden;
    bool countsShown_ = false;
};

// The play list's text when the playbook has no plays.
inline constexpr const char* NoPlaysText = "Click <NEW> to create";

// Path of the open playbook file.
std::string playbookPath(MainWindow& w);

} // namespace velkaro
