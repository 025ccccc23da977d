/*
 * Builds the main window's controls and menus and keeps its displayed state in step with its
 * stored state. The constructor creates every control at its design place and then fills the
 * menus; what the controls do when used is not set up here. Afterwards the setters are the way to
 * change the title, category, step count and the button captions that mirror a state, because each
 * updates the stored value and the control together. loadedValues takes a copy of the step's
 * settings, which a load from the playbook keeps as the values the step was loaded with.
 */
#include "window/main_window.h"

#include "model/tokens.h"

namespace velkaro {

namespace {

Font sans(double points, bool bold = false, bool italic = false)
{
    return {FontFace::Sans, points, bold, italic};
}

// A grey line above a white one: a sunken rule across the control panel.
void sunkenRule(MainWindow& w, int greyIndex, int whiteIndex, double left, double top, double right)
{
    // Callers pass the grey line's index first. The white line lies 15 units below it, so a rule
    // at 1140 has its white part at 1155.
    auto& grey = w.add(w.panelRules.create(greyIndex), &w.controlPanel);
    grey.X1 = left, grey.Y1 = top, grey.X2 = right, grey.Y2 = top;
    grey.BorderColor = colours::darkGrey;
    auto& white = w.add(w.panelRules.create(whiteIndex), &w.controlPanel);
    white.X1 = left, white.Y1 = top + 15, white.X2 = right, white.Y2 = top + 15;
    white.BorderColor = colours::white;
}

} // namespace

MainWindow::MainWindow(Platform& platform_, Canvas& courtCanvas)
    : Form("mainWindow"), platform(platform_), court(courtCanvas)
{
    // The controls come first, starting with the panels that later controls name as their parent.
    createControls();
    createMenus();
}

// Token places are not part of this copy, so a moved token cannot be found by comparing it. The
// step count is compared as text, where "4" and "04" differ.
MainWindow::LoadedValues MainWindow::loadedValues() const
{
    LoadedValues values;
    values.notes = notesBox.text();
    for (int i = 0; i <= TokenMax; ++i)
        values.styles[static_cast<size_t>(i)] = model.details[static_cast<size_t>(i)].style;
    values.combine = combineBox.value();
    values.showDefense = showDefenseBox.value();
    values.fullCourt = fullCourtBox.value();
    values.players = playersBox.listIndex();
    values.cones = conesBox.listIndex();
    values.stepCount = stepCount_;
    return values;
}

void MainWindow::setPlaybookTitle(std::string title)
{
    // The argument is moved from here, so the label must be filled from the member and not from
    // title. setCategory and setStepCount follow the same order.
    playbookTitle_ = std::move(title);
    titleLabel.Caption = playbookTitle_;
}

void MainWindow::setCategory(std::string category)
{
    category_ = std::move(category);
    categoryLabel.Caption = category_;
}

// The button's caption doubles as the sign of unsaved changes: a load ends by passing false, which
// shows EDIT, and a command-line edit passes true.
void MainWindow::setStepChanged(bool changed)
{
    stepChanged_ = changed;
    editSaveButton.Caption = changed ? "SAVE" : "EDIT";
}

// Kept as text, exactly as given; readers that need a number have to convert it.
void MainWindow::setStepCount(std::string count)
{
    stepCount_ = std::move(count);
    stepCountLabel.Caption = stepCount_;
}

void MainWindow::setPathsState(PathsState state)
{
    pathsState_ = state;
    // The state's numeric value picks the caption, so the enumerators' order must match this list
    // and a new one needs an entry. The last two captions differ only in the trailing blank.
    const char* const captions[] = {"Lines", "Off", "Off "};
    linesButton.Caption = captions[static_cast<int>(state)];
}

void MainWindow::setCountsShown(bool shown)
{
    countsShown_ = shown;
    // The caption names the view the button leads to, not the one on show: with the counts shown
    // it offers Notes.
    playersButton.Caption = shown ? "Notes" : "Players";
}

// loadPlayStep compares this with the path it is given, character by character, to tell the
// playbook from a formation file. Only on a match does it use the play index and refresh asLoaded,
// so both sides must build the path this way.
std::string playbookPath(MainWindow& w)
{
    return w.playbookBase + ".sit";
}

void MainWindow::createControls()
{
    Width = 13035;
    Height = 9150;
    BackColor = colours::grey;

    auto& panel = add(controlPanel);
    // The four numbers are left, top, width and height, here and in the other calls of place.
    place(panel, 30, 0, 2865, 5325);
    panel.BackColor = colours::grey;

    add(courtPanel);
    place(courtPanel, 2970, -90, 6570, 5385);
    courtPanel.BackColor = colours::court;
    courtPanel.TabStop = true;  // the arrow keys move the selected token
    courtPanel.takesTab = true;  // Tab steps through the tokens

    add(playList);
    place(playList, 10830, 0, 2115, 4560);
    playList.font = sans(12);
    playList.BackColor = colours::white;

    // Court panel. The shadow watermark goes in first so it lies behind.
    add(watermarkShadow, &courtPanel);
    // The shadow sits 15 units left of the watermark and 15 below it, at 2445, 4935 against 2460,
    // 4920. Moving one means moving the other.
    place(watermarkShadow, 2445, 4935, WatermarkWidth, WatermarkHeight);
    watermarkShadow.Caption = "Velkaro";
    watermarkShadow.ForeColor = colours::black;
    add(watermark, &courtPanel);
    place(watermark, 2460, 4920, WatermarkWidth, WatermarkHeight);
    watermark.Caption = "Velkaro";
    watermark.ForeColor = colours::grey;
    // Both marks share size, font and alignment, or the shadow's letters would not line up with
    // those above them.
    for (Label* mark : {&watermarkShadow, &watermark}) {
        mark->BackTransparent = true;
        mark->alignment = Alignment::Centre;
        mark->font = sans(WatermarkPoints, true, true);
    }
    // The label gets no text here; setPlaybookTitle fills it.
    add(titleLabel, &courtPanel);
    place(titleLabel, 0, TitleTop, TitleWidth, TitleHeight);
    titleLabel.BackTransparent = true;
    titleLabel.alignment = Alignment::Centre;
    titleLabel.ForeColor = colours::grey;
    titleLabel.font = {FontFace::Serif, TitlePoints, true, true};

    add(benchLabel, &courtPanel);
    place(benchLabel, BenchLeft, BenchTop, 1095, 735);
    benchLabel.BackTransparent = true;
    // Label 0 stands at the lower left of the court and label 1 at the upper right.
    for (int i = 0; i < 2; ++i) {
        auto& xy = add(coordinateLabels.create(i), &courtPanel);
        place(xy, i == 0 ? 60 : 5550, i == 0 ? 4530 : 330, 705, 285);
        xy.BackTransparent = true;
    }

    for (int i = 0; i <= TokenMax; ++i) {
        const TokenDesign& d = TokenDesigns[static_cast<size_t>(i)];
        auto& token = add(tokens.create(i), &courtPanel);
        // Places here are the unscaled design ones; a load works out its own in the model's
        // stepPlaces.
        place(token, d.left, d.top, d.width, d.height);
        token.Picture = d.picture;
        token.Stretch = d.stretch;
        // Only token 11 is visible at the start; the rest stay hidden until other code shows them.
        token.Visible = i == 11;
    }
    // Labels are numbered like the players they belong to, from 1, and there is none at 0. Each
    // begins at its token's corner but has its own size, and code that moves a player has to move
    // the label too.
    for (int k = 1; k <= 5; ++k) {
        auto& label = add(uniformLabels.create(k), &courtPanel);
        const TokenDesign& d = TokenDesigns[static_cast<size_t>(k)];
        place(label, d.left, d.top, UniformLabelWidth, UniformLabelHeight);
        label.Caption = std::to_string(uniformNumbers[static_cast<size_t>(k)]);
        label.BackTransparent = true;
        label.alignment = Alignment::Centre;
        label.font = sans(UniformLabelPoints, true);
        label.Visible = false;
    }
    add(screenPicture, &courtPanel);
    place(screenPicture, 0, 0, 300, 300);
    screenPicture.Picture = "screen";
    screenPicture.Visible = false;
    // Five hidden holders, numbered from 1 like the player labels.
    for (int k = 1; k <= 5; ++k) {
        auto& holder = add(ownPictures.create(k), &courtPanel);
        place(holder, 0, 0, 360, 360);
        holder.Visible = false;
    }

    // Control panel, top to bottom.
    auto* p = &panel;
    add(openPlaybookButton, p);
    place(openPlaybookButton, 60, 60, 2715, 345);
    openPlaybookButton.Caption = "Open Playbook";
    add(helpButton, p);
    place(helpButton, 120, 405, 210, 255);
    helpButton.Picture = "question";
    helpButton.Stretch = true;
    helpButton.TabStop = true;
    add(categoryLabel, p);
    place(categoryLabel, 420, 405, 1965, 255);
    categoryLabel.alignment = Alignment::Centre;
    categoryLabel.ForeColor = {64, 0, 0};
    categoryLabel.font = sans(9.75, true);

    add(playBox, p);
    place(playBox, 60, 660, 2715, 420);
    // Editable so that a play's name can be typed as well as chosen; the edit command sets a name
    // through this box's caption.
    playBox.editable = true;
    playBox.ToolTip = "Select a play";
    playBox.font = sans(12, true);
    playBox.BackColor = colours::white;

    // Index 0 is the grey line and 1 the white; the lower rule further down uses 5 and 4, so a
    // higher index does not mean the white one.
    sunkenRule(*this, 0, 1, 120, 1140, 2640);
    add(stepLabel, p);
    // The label counts the play's steps; the step list shows which one is on the court.
    place(stepLabel, 90, 1230, 555, 285);
    stepLabel.Caption = "Steps:";
    add(stepCountLabel, p);
    place(stepCountLabel, 645, 1240, 360, 240);
    // Goes through the setter, not the caption, so that the stored count and the label agree from
    // the start.
    setStepCount("1");

    // Between the play list and the step list, right of the step count.
    const struct {
        // Three buttons 555 wide, set 585 apart, which leaves 30 between them: 1020, 1605, 2190.
        Button* button;
        double left;
        const char* caption;
        const char* tip;
    } authoring[] = {{&newPlayButton, 1020, "New", "Create a new play"},
                     {&addStepButton, 1605, "Add", "Add a step at the end of this play"},
                     {&saveStepButton, 2190, "Save", "Save the changes to this step"}};
    for (const auto& a : authoring) {
        add(*a.button, p);
        place(*a.button, a.left, 1200, 555, 375);
        a.button->Caption = a.caption;
        a.button->ToolTip = a.tip;
    }

    add(stepList, p);
    place(stepList, 930, 1740, 825, 420);
    stepList.font = sans(12);
    stepList.BackColor = colours::white;

    // Picture buttons are Image controls, so the stretch and the tab stop that a button needs are
    // set by hand. The lambda always parents to the control panel.
    auto imageButton = [&](Image& b, double left, double top, double width, double height,
                           const char* picture, const char* tip) {
        add(b, p);
        place(b, left, top, width, height);
        b.Picture = picture;
        b.Stretch = true;
        b.ToolTip = tip;
        b.TabStop = true;
    };
    imageButton(stepBackButton, 90, 1770, 600, 375, "stepBack", "1 Step Back");
    imageButton(stepForwardButton, 2010, 1770, 600, 375, "stepForward", "1 Step Forward");

    add(speedBar, p);
    place(speedBar, 135, 2310, 1650, 330);
    // The range is set before the value, so that 120 is placed within 0 to 1000 and not within
    // whatever range the bar starts with.
    speedBar.min = 0;
    speedBar.max = 1000;
    speedBar.largeChange = 10;
    speedBar.setValue(120);

    imageButton(startAnimationButton, 2070, 2310, 495, 315, "animationStart", "Start Animation");
    // Start and stop share one corner, so only one should be visible at a time; stop begins both
    // hidden and disabled.
    imageButton(stopAnimationButton, 2070, 2310, 465, 300, "animationStop", "");
    stopAnimationButton.Visible = false;
    stopAnimationButton.Enabled = false;

    add(fasterLabel, p);
    place(fasterLabel, 135, 2700, 700, 225);
    fasterLabel.Caption = "Faster";
    add(slowerLabel, p);
    place(slowerLabel, 990, 2700, 795, 225);
    slowerLabel.Caption = "Slower";
    slowerLabel.alignment = Alignment::Right;
    add(animateLabel, p);
    place(animateLabel, 1890, 2700, 855, 225);
    animateLabel.Caption = "Animate";
    animateLabel.alignment = Alignment::Centre;
    animateLabel.ForeColor = {0, 0, 128};

    sunkenRule(*this, 5, 4, 90, 2925, 2610);

    add(notesLabel, p);
    place(notesLabel, 135, 3000, 1170, 225);
    notesLabel.Caption = "Notes:";
    // The index is not the position: from left to right the marks are 2, 0, 1. Code that handles a
    // mark by its index has to go by this table.
    const struct {
        int index;
        double left;
        const char* picture;
        const char* tip;
    } options[] = {{2, 1620, "passOption2", "Add a second pass option to this step"},
                   {0, 1890, "passOption3", "Add a third pass option to this step"},
                   {1, 2160, "screenOption", "Add a screen: Drag/Drop on player"}};
    for (const auto& o : options) {
        auto& b = add(markButtons.create(o.index), p);
        place(b, o.left, 3000, 210, 210);
        b.Picture = o.picture;
        b.Stretch = true;
        b.ToolTip = o.tip;
        // Dragging starts by itself when a mark is pulled, as the marks are meant to be dropped on
        // the court.
        b.dragMode = DragMode::Automatic;
        b.TabStop = true;
    }
    add(screenedPlayerLabel, p);
    place(screenedPlayerLabel, 2385, 3000, 240, 210);
    screenedPlayerLabel.alignment = Alignment::Centre;

    add(notesBox, p);
    place(notesBox, 90, 3300, 2460, 285);
    notesBox.multiLine = true;
    notesBox.BackColor = colours::white;

    add(lineControlsFrame, p);
    // The frame spans 3060 to 4515 in the panel, over the notes, the player and cone lists and
    // part of the drawing tools. It therefore starts hidden.
    place(lineControlsFrame, 0, 3060, 2745, 1455);
    lineControlsFrame.Caption = "Line Controls";
    lineControlsFrame.Visible = false;
    auto* frame = &lineControlsFrame;
    add(singleStepOption, frame);
    place(singleStepOption, 120, 360, 1250, 255);
    singleStepOption.Caption = "Single Step";
    add(multiStepOption, frame);
    place(multiStepOption, 1380, 360, 1300, 255);
    multiStepOption.Caption = "Multi Step";
    // Each option is given the full group, itself included, before the first one is chosen, so the
    // group is known by the time a choice is made.
    singleStepOption.group = multiStepOption.group = {&singleStepOption, &multiStepOption};
    singleStepOption.setValue(true);
    add(stepRangeList, frame);
    // Lies across the options and check boxes of the same frame, and so starts hidden.
    place(stepRangeList, 1020, 150, 600, 1200);
    stepRangeList.multiSelect = true;
    stepRangeList.Visible = false;
    stepRangeList.BackColor = colours::white;
    // The combine box belongs to this hidden frame, yet loads and edits set its value and reports
    // read it; its state matters whether or not the frame is shown.
    const struct {
        CheckBox* box;
        double left, top, width;
        const char* caption;
    } lineChecks[] = {{&lineDefenseBox, 120, 720, 1540, "Show  Defense"},
                      {&thickBox, 1680, 720, 900, "Thick"},
                      {&combineBox, 120, 1020, 2400, "Combine with Next Step"}};
    for (const auto& c : lineChecks) {
        add(*c.box, frame);
        place(*c.box, c.left, c.top, c.width, 255);
        c.box->Caption = c.caption;
    }
    add(closeLineControlsButton, frame);
    place(closeLineControlsButton, 2340, 150, 240, 210);
    closeLineControlsButton.Picture = "closeFrame";
    closeLineControlsButton.Stretch = true;
    closeLineControlsButton.TabStop = true;

    add(playersLabel, p);
    place(playersLabel, 1095, 3405, 780, 255);
    playersLabel.Caption = "Players:";
    add(playersBox, p);
    // Overlaps the notes box, which ends at 3585 while this one begins at 3375. The notes and the
    // counts are thus two views of the same space, and the counts start hidden.
    place(playersBox, 1905, 3375, 660, 315);
    add(conesLabel, p);
    place(conesLabel, 1185, 3735, 690, 255);
    conesLabel.Caption = "Cones:";
    conesLabel.ToolTip = "Last two cones 9,10 are extra basketballs";
    add(conesBox, p);
    place(conesBox, 1905, 3705, 660, 315);
    // The type is spelled out because labels and lists have different pointer types, from which
    // the compiler could not deduce one element type.
    for (Control* c : std::initializer_list<Control*>{&playersLabel, &playersBox, &conesLabel, &conesBox})
        c->Visible = false;
    playersBox.BackColor = conesBox.BackColor = colours::white;

    const struct {
        double left, top, size;
        const char* picture;
        const char* tip;
    } sketchTools[] = {{90, 4110, 480, "drawBlack", "Draw Black"},
                       {630, 4110, 480, "drawRed", "Draw Red"},
                       {1200, 4140, 480, "drawBlue", "Draw Blue"},
                       {1740, 4140, 480, "eraser", "Eraser"},
                       {2250, 4110, 555, "clearCourt", "Clear the entire court"}};
    // The row number becomes the tool's index: 0 black, 1 red, 2 blue, 3 eraser, 4 clear.
    // Reordering the table renumbers the tools, and a new row needs the loop's limit raised.
    for (int i = 0; i < 5; ++i) {
        auto& tool = add(penTools.create(i), p);
        place(tool, sketchTools[i].left, sketchTools[i].top, sketchTools[i].size, sketchTools[i].size);
        tool.Picture = sketchTools[i].picture;
        tool.Stretch = true;
        tool.ToolTip = sketchTools[i].tip;
        tool.TabStop = true;
    }

    // The last column is the starting tick. loadStepReport repeats two of these when it refuses a
    // file's value, Show Defense ticked and Full Court not, so a change here has to be made there
    // as well.
    const struct {
        CheckBox* box;
        double left, top;
        const char* caption;
        int value;
    } panelChecks[] = {{&uniformNumbersBox, 30, 4200, "Uniform#", 0},
                       {&showDefenseBox, 1170, 4200, "Show Defense", 1},
                       {&fullCourtBox, 30, 4440, "Full Court", 0},
                       {&autoUpdateBox, 1170, 4440, "Auto Update", 1}};
    for (const auto& c : panelChecks) {
        add(*c.box, p);
        // The column is told from the left edge: boxes at 30 get a width of 1110 and end at 1140,
        // just short of the second column at 1170.
        place(*c.box, c.left, c.top, c.left < 1000 ? 1110 : 1560, 240);
        c.box->Caption = c.caption;
        c.box->setValue(c.value);
    }

    imageButton(lowerStepBackButton, 2700, 4380, 600, 375, "stepBack", "1 Step Back");
    imageButton(lowerStepForwardButton, 2670, 4800, 600, 375, "stepForward", "1 Step Forward");

    // The captions of Players, Lines and EDIT repeat what setCountsShown(false), the first paths
    // state and setStepChanged(false) would write; keep them the same, or a button's text would
    // change on the first call without its state changing.
    const struct {
        Button* button;
        double left, width;
        const char* caption;
        const char* tip;
    } commands[] = {{&playersButton, 180, 675, "Players", "Set number of players"},
                    {&resetButton, 870, 585, "Reset", "Reset Play Elignment"},
                    {&linesButton, 1470, 555, "Lines", "Display Player Lines"},
                    {&editSaveButton, 2040, 585, "EDIT", "Edit/Save Changes"}};
    for (const auto& c : commands) {
        add(*c.button, p);
        place(*c.button, c.left, 4770, c.width, 405);
        c.button->Caption = c.caption;
        c.button->ToolTip = c.tip;
    }
    add(exitButton, p);
    // Exactly the place of the EDIT button, so the two must not be visible together.
    place(exitButton, 2040, 4770, 585, 405);
    exitButton.Caption = "Exit";
    exitButton.Visible = false;

    add(statusLine, p);
    place(statusLine, 0, 5190, 2775, 465);
    statusLine.BackColor = colours::grey;
}

void MainWindow::createMenus()
{
    // Entries appear in the order they are added. Each menu is filled before the next is made, so
    // no Menu reference is used after a later addMenu call.
    Menu& file = menuBar.addMenu("File");
    file.add(mnuOpenPlaybook);
    file.addSeparator();
    file.add(mnuExportPicture);
    file.add(mnuExportAnimation);
    file.add(mnuExportWebPage);
    file.addSeparator();
    file.add(mnuPrintPlay);
    file.add(mnuPrintPlaybook);
    file.addSeparator();
    file.add(mnuExit);

    Menu& edit = menuBar.addMenu("Edit");
    edit.add(mnuUndo);
    edit.add(mnuRedo);
    edit.addSeparator();
    edit.add(mnuSaveStep);

    Menu& play = menuBar.addMenu("Play");
    // The entries are separate members of the window, listed by address so that one loop can add
    // them in this order; their texts and actions are not set here.
    for (MenuEntry* entry : {&mnuNewPlay, &mnuRenamePlay, &mnuDuplicatePlay, &mnuDeletePlay, &mnuMirrorPlay})
        play.add(*entry);
    play.addSeparator();
    play.add(mnuMovePlayUp);
    play.add(mnuMovePlayDown);
    play.addSeparator();
    play.add(mnuAnimate);

    Menu& step = menuBar.addMenu("Step");
    for (MenuEntry* entry : {&mnuAddStep, &mnuInsertStep, &mnuDeleteStep})
        step.add(*entry);
    step.addSeparator();
    step.add(mnuMoveStepEarlier);
    step.add(mnuMoveStepLater);
    step.addSeparator();
    step.add(mnuPreviousStep);
    step.add(mnuNextStep);

    Menu& help = menuBar.addMenu("Help");
    help.add(mnuCreatingPlays);
    help.add(mnuAbout);
}

} // namespace velkaro
