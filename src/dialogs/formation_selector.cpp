#include "dialogs/formation_selector.h"

#include "window/main_window.h"
#include "window/load_play_step.h"
#include "dialogs/style_holder.h"
#include "model/tokens.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "storage/play_list.h"

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

namespace {

// The lists of the selector.
constexpr int PlaybookList = 0;
constexpr int FormationList = 1;
constexpr int DefenseList = 2;

// Entries every list starts with; the defense list has "Use Above" too.
constexpr int NoChangeEntry = 0;
constexpr int UseAboveEntry = 1;

// The ball and the ten players: the tokens a formation places.
constexpr int LastFormationToken = TokenMax - 10;
constexpr int FirstDefender = 6;

const char* const FormationFile = "Forms.sit";
const char* const DefenseFile = "Defense.sit";

constexpr Colour PreviewBack{190, 163, 105};
constexpr Colour BallMark{192, 192, 0};
constexpr Colour DefenderMark{0, 0, 192};

enum class Run { Ok, View };

// The formation files are looked up beside the playbook, then in the data folders
// (the user's own, the installed samples), whatever their letter case.
std::string formationFilePath(MainWindow& w, const char* name)
{
    const std::string playbook = playbookPath(w);
    const size_t slash = playbook.rfind('/');
    std::vector<std::string> folders{slash == std::string::npos ? std::string() : playbook.substr(0, slash + 1)};
    for (std::string& folder : dataFolders())
        folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
        try {
            if (std::optional<std::string> path = findFileNoCase(folder, name))
                return *path;
        } catch (const FileError&) {
            // A folder that cannot be listed holds nothing for us.
        }
    }
    return name;
}

void addListWithCaption(StyleHolder& h, int k, Control* frame, double top, double captionHeight, const char* caption)
{
    auto& label = place(h.add(h.listCaptions.create(k), frame), 120, top, 2895, captionHeight);
    label.Caption = caption;
    auto& list = place(h.add(h.formationLists.create(k), frame), 120, top + captionHeight + 15, 2895, 315);
    list.BackColor = colours::white;
}

// The quarter-size court with the marks of tokens first..last.
void addPreview(StyleHolder& h, int k, Control* frame, int first, int last, const char* mark, Colour colour)
{
    auto& preview = place(h.add(h.previews.create(k), frame), 3090, 255, 1687, 1395);
    preview.BackColor = PreviewBack;
    for (int i = first; i <= last; ++i) {
        auto& m = place(h.add(h.previewMarks.create(i), &preview), 0, 0, 135, 195);
        m.Caption = mark;
        m.ForeColor = colour;
        m.BackTransparent = true;
        m.alignment = Alignment::Centre;
        m.font.bold = true;
    }
}

void placeMarks(StyleHolder& h, int first, const PlayModel& model)
{
    for (int i = first; i <= LastFormationToken; ++i) {
        const auto& row = model.stepPlaces[static_cast<size_t>(i)];
        h.placePreviewMark(i, row.left, row.top);
    }
}

// The ball's and the players' positions a formation is built in, twips.
using Formation = std::array<std::array<double, 2>, LastFormationToken + 1>;

void takeFormation(Formation& formation, int first, const PlayModel& model)
{
    for (int i = first; i <= LastFormationToken; ++i) {
        const auto& row = model.stepPlaces[static_cast<size_t>(i)];
        formation[static_cast<size_t>(i)] = {row.left, row.top};
    }
}

// Ok (Run::Ok) builds the formation and puts it on the court; the preview (Run::View)
// only moves the marks. Both read the shown step again at the end, so the model holds
// what is on the court.
void applyFormation(StyleHolder& h, Run run)
{
    MainWindow& w = h.main;
    PlayModel& model = w.model;

    placeMarks(h, 0, model);
    Formation formation;
    takeFormation(formation, 0, model);
    h.previewArmed = true;
    std::string notes = w.notesBox.text();
    const std::string title = w.playbookTitle();
    const bool addToNotes = run == Run::Ok && h.addToNotesBox.value() == 1;

    auto readFirstStep = [&](int k, const std::string& path, int first) {
        ComboBox& list = h.formationLists[k];
        loadPlayStep(w, path, list.itemData(list.listIndex()), 0);
        if (run == Run::Ok)
            takeFormation(formation, first, model);
        else
            placeMarks(h, first, model);
    };

    ComboBox& playbookList = h.formationLists[PlaybookList];
    ComboBox& formationList = h.formationLists[FormationList];
    ComboBox& defenseList = h.formationLists[DefenseList];
    if (playbookList.listIndex() > NoChangeEntry)
        readFirstStep(PlaybookList, playbookPath(w), 0);
    if (formationList.listIndex() > NoChangeEntry) {
        readFirstStep(FormationList, formationFilePath(w, FormationFile), 0);
        if (addToNotes)
            notes += formationList.item(formationList.listIndex()) + " Formation";
    }
    if (defenseList.listIndex() > UseAboveEntry) {
        readFirstStep(DefenseList, formationFilePath(w, DefenseFile), FirstDefender);
        // The separator only goes in with the defense's name: unasked, the notes stay.
        if (addToNotes) {
            if (!notes.empty())
                notes += " : ";
            notes += defenseList.item(defenseList.listIndex()) + " Defense";
        }
    }

    if (w.playBox.listCount() > 0)
        loadPlayStep(w, playbookPath(w), w.playBox.itemData(w.playBox.listIndex()), w.stepList.listIndex());
    else
        w.setPlaybookTitle(title);  // the formation files' titles are not the open playbook's
    if (run == Run::View)
        return;

    for (ComboBox* list : {&playbookList, &formationList, &defenseList})
        if (list->listIndex() > NoChangeEntry)
            w.setStepChanged(true);
    for (int i = 0; i <= LastFormationToken; ++i)
        w.tokens[i].move(formation[static_cast<size_t>(i)][0], formation[static_cast<size_t>(i)][1]);
    // The uniform numbers stand on their players.
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
    w.notesBox.setText(notes);
    h.Visible = false;
}

void runFormation(StyleHolder& h, Run run)
{
    try {
        applyFormation(h, run);
    } catch (const std::exception&) {
        // A failure closes the selector quietly; tokens already moved stay.
        h.Visible = false;
    }
}

const char* const DropDownHelp[] = {
    "You have not added any plays to this playfile yet.",
    "To create a formation file use the menu File>New Playbook file.  Name the file forms.sit and create plays "
    "with only 1 step.  The first step should be the formation.  The position of the defensive players will be "
    "used if you don't make a defensive formation selection below. Reopen your playfile using File>Open Playbook "
    "file.  The default playbook file is plays.sit",
    "To create a defensive formation file use the menu File> New Playbook file.  Name the file defense.sit and "
    "create plays with only 1 step.  The first step should be the defensive formation.  The position of the "
    "offensive players will not be used.  Reopen your playfile using File>Open Playbook file.  The default "
    "playbook file is plays.sit",
};

const char* const SelectorHelp =
    "Choose an existing play to copy the starting offensive and defensive formations for the current play.  "
    "Velkaro maintains an offensive and defensive file for storing common formations.  You can optionally choose "
    "a starting formation from either of these files.  To edit your formation files use the pulldown list above "
    "the Playbook Listbox.";

void wireFormationPanel(StyleHolder& h)
{
    MainWindow& w = h.main;
    for (int k = PlaybookList; k <= DefenseList; ++k) {
        ComboBox& list = h.formationLists[k];
        list.onClick = [&h] {
            h.previewArmed = true;
            h.formationViewButton.click();
        };
        // A list holding only "No Change" explains how to get plays into it.
        list.onDropDown = [&w, &list, k] {
            if (list.listCount() == 1)
                w.platform.messageBox(DropDownHelp[k]);
        };
    }
    h.formationOkButton.onClick = [&h] { runFormation(h, Run::Ok); };
    h.formationCancelButton.onClick = [&h] { h.Visible = false; };
    h.formationViewButton.onClick = [&h] { runFormation(h, Run::View); };
    h.selectorHelpButton.onClick = [&w] { w.platform.messageBox(SelectorHelp); };
    h.selectorHelpButton.onMouseMove = [&w](const MouseEvent&) { w.setStatus("Click for help"); };
}

// Fills list k from a playbook file: "No Change" (and "Use Above"), then its plays in
// file order. A file that cannot be read ends the list where it is.
void fillList(MainWindow& w, int k, const std::string& path)
{
    ComboBox& list = loadStyleHolder(w).formationLists[k];
    // The formation lists empty before their file is tried; the playbook list keeps
    // what it had when the playbook cannot be opened.
    if (k != PlaybookList)
        list.clear();
    try {
        LineReader reader(path);
        if (k == PlaybookList)
            list.clear();
        list.addItem("No Change");
        if (k == DefenseList)
            list.addItem("Use Above");
        std::string line;
        long number = 0;
        while (reader.readLine(line)) {
            if (!line.starts_with("-1"))
                continue;
            const PlayListEntry entry = playListEntry(line, number);
            number = entry.number;
            list.addItem(entry.name, entry.number);
        }
    } catch (const FileError&) {
        return;
    }
    list.setListIndex(NoChangeEntry);
}

} // namespace

void createFormationPanel(StyleHolder& h)
{
    auto& panel = place(h.add(h.formationPanel), 0, 0, FormationSelectorWidth, FormationSelectorHeight);
    panel.BackColor = colours::grey;
    panel.Visible = false;

    auto& offense = place(h.add(h.formationFrames.create(0), &panel), 75, 60, 4890, 2250);
    offense.Caption = "Offensive Formation";
    addListWithCaption(h, PlaybookList, &offense, 255, 420, "Select a starting formation from current playbook");
    addListWithCaption(h, FormationList, &offense, 1080, 420, "or from the formation playbook file \"form.sit\"");
    addPreview(h, 0, &offense, 0, 5, "o", colours::white);
    h.previewMarks[0].Caption = "+";
    h.previewMarks[0].ForeColor = BallMark;
    place(h.add(h.selectorHelpButton, &offense), 120, 1905, 240, 240);
    h.selectorHelpButton.Picture = "help";
    h.selectorHelpButton.Stretch = true;

    auto& defense = place(h.add(h.formationFrames.create(1), &panel), 75, 2400, 4890, 1800);
    defense.Caption = "Defensive Formation";
    addListWithCaption(h, DefenseList, &defense, 255, 840,
                       "Optional: Select a defense from the defensive playbook file \"defense.sit\" or choose "
                       "\"Use Above\"");
    addPreview(h, 1, &defense, FirstDefender, LastFormationToken, "x", DefenderMark);

    auto& addToNotes = place(h.add(h.addToNotesBox, &panel), 195, 4335, 2550, 300);
    addToNotes.Caption = "Add Formations to Notes";

    const struct {
        Button* button;
        const char* caption;
    } buttons[] = {{&h.formationOkButton, "&Ok"}, {&h.formationCancelButton, "&Cancel"}, {&h.formationViewButton, "View"}};
    for (int i = 0; i <= 2; ++i) {
        place(h.add(*buttons[i].button, &panel), 2850 + 1065.0 * i, 4305, 975, 390);
        buttons[i].button->Caption = buttons[i].caption;
    }
    // View is a command without a button of its own: the lists run it.
    h.formationViewButton.Visible = false;
    h.defaultButton = &h.formationOkButton;
    h.cancelButton = &h.formationCancelButton;

    wireFormationPanel(h);
}

void loadFormations(MainWindow& w)
{
    fillList(w, PlaybookList, playbookPath(w));
    fillList(w, FormationList, formationFilePath(w, "forms.sit"));
    fillList(w, DefenseList, formationFilePath(w, DefenseFile));
}

} // namespace velkaro
