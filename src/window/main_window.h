#pragma once

// The main window frmTeamsOpen: its controls at their design places, the
// program-wide tables, and the state that lives in control properties, under the
// names the rest of the program uses. Behaviour lives in the subsystem folders;
// each one wires the events of the controls it owns, and WiredWindow is the window
// with all of them wired.

#include "model/play_model.h"
#include "platform/canvas.h"
#include "platform/control_array.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/platform.h"
#include "platform/playbook_rewrite.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace velkaro {

class EditHistory;

// The members of chkQuiz1 and optLine, and the value of a ticked check box.
constexpr int ShowDefenseBox = 0;
constexpr int FullCourtBox = 1;
constexpr int AutoUpdateBox = 2;
constexpr int LineDefenseBox = 3;
constexpr int UniformNumbersBox = 4;
constexpr int CombineBox = 5;
constexpr int ThickBox = 6;
constexpr int SingleStepOption = 0;
constexpr int MultiStepOption = 2;
constexpr int Checked = 1;

class MainWindow : public Form {
public:
    Platform& platform;
    Canvas& court;
    PlayModel model;
    // The open playbook as the program last read (its play list) or wrote it: a file that
    // differs was changed by someone else. Nothing before the first read.
    std::optional<FileIdentity> playbookIdentity;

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
    PictureBox panelField{"panelField"};
    ControlArray<PictureBox> panelSituations{"panelSituations"};
    ListBox lstPlays{"lstPlays"};

    // On the court panel.
    ControlArray<Image> imgInfielder{"imgInfielder"};
    ControlArray<Label> lblFielder{"lblFielder"};
    ControlArray<Image> imgBlock{"imgBlock"};
    ControlArray<Label> lblVelkaro{"lblVelkaro"};
    Label lblBench{"lblBench"};
    ControlArray<Label> lblxy{"lblxy"};

    // On the control panel.
    Button cmdOpenPlaybook{"cmdOpenPlaybook"};
    Label situation{"situation"};
    ControlArray<Image> pctLineUp{"pctLineUp"};
    ControlArray<ComboBox> Combo2{"Combo2"};
    ControlArray<LineControl> Line1{"Line1"};
    ControlArray<Label> Label1{"Label1"};
    Label lblSteps{"lblSteps"};
    ScrollBar HScroll1{"HScroll1"};
    ControlArray<Label> Label2{"Label2"};
    Label lblNotes{"lblNotes"};
    ControlArray<Image> imgOptions{"imgOptions"};
    Label lblSelected{"lblSelected"};
    Frame panelLineControl{"panelLineControl"};
    ControlArray<OptionButton> optLine{"optLine"};
    ListBox lstLines{"lstLines"};
    Image Image6{"Image6"};
    TextBox txtSituations{"txtSituations"};
    ControlArray<ComboBox> cmbNumber{"cmbNumber"};
    ControlArray<Image> SSSketch{"SSSketch"};
    ControlArray<CheckBox> chkQuiz1{"chkQuiz1"};
    ControlArray<Button> cmdSave{"cmdSave"};
    Button cmdExit{"cmdExit"};
    Label lblStatusLine{"lblStatusLine"};
    // The authoring buttons beside the lists: New play, Add step, Save step.
    Button cmdNewPlay{"cmdNewPlay"};
    Button cmdAddStep{"cmdAddStep"};
    Button cmdSaveStep{"cmdSaveStep"};

    // The menu bar's entries; each behaviour folder wires the ones it owns.
    MenuEntry mnuOpenPlaybook{"Open Playbook...", {"Ctrl+O"}};
    MenuEntry mnuExportPicture{"Export Picture..."};
    MenuEntry mnuExportAnimation{"Export Animation..."};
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
    MenuEntry mnuAddStep{"Add Step"};
    MenuEntry mnuInsertStep{"Insert Step After"};
    MenuEntry mnuDeleteStep{"Delete Step..."};
    MenuEntry mnuMoveStepEarlier{"Move Earlier"};
    MenuEntry mnuMoveStepLater{"Move Later"};
    MenuEntry mnuCreatingPlays{"Creating Plays"};
    MenuEntry mnuAbout{"About"};

    // State held in control properties.
    std::string& PlaybookBase() { return lblVelkaro[1].Tag; }
    std::string& PlaybookTitle() { return lblVelkaro[2].Caption; }
    std::string& EditMode() { return cmdSave[0].Caption; }
    std::string& ListGuard() { return cmdSave[0].Tag; }
    std::string& LoadedPlayIndex() { return Combo2[2].Tag; }
    std::string& LoadedStepIndex() { return Combo2[0].Tag; }
    std::string& StepCount() { return lblSteps.Caption; }
    std::string& PlayNotFound() { return pctLineUp[8].Tag; }
    std::string& Category() { return situation.Caption; }
    std::string& SelectedToken() { return imgInfielder[1].Tag; }
    std::string& GrabX() { return imgInfielder[2].Tag; }
    std::string& GrabY() { return imgInfielder[3].Tag; }
    std::string& PauseMark() { return HScroll1.Tag; }
    std::string& SketchColour() { return SSSketch[0].Tag; }
    ComboBox& playList() { return Combo2[2]; }
    ComboBox& stepList() { return Combo2[0]; }
    void setStatus(std::string text) { lblStatusLine.Caption = std::move(text); }

    // A playback run is in progress while its stop picture is shown.
    bool playbackRunning() { return pctLineUp[9].Visible; }

    // The secondary window frmScale (the dialogs' StyleHolder), loaded on demand.
    std::unique_ptr<Form> frmScale;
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
    // The court canvas is the persistent drawing surface behind panelField.
    MainWindow(Platform& platform, Canvas& courtCanvas);

private:
    void createControls();
    void createMenus();
};

// The play list's text when the playbook has no plays.
inline constexpr const char* NoPlaysText = "Click <NEW> to create";

// Path of the open playbook file.
std::string playbookPath(MainWindow& w);

} // namespace velkaro
