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
    auto& grey = w.add(w.Line1.create(greyIndex), &w.panelSituations[0]);
    grey.X1 = left, grey.Y1 = top, grey.X2 = right, grey.Y2 = top;
    grey.BorderColor = colours::darkGrey;
    auto& white = w.add(w.Line1.create(whiteIndex), &w.panelSituations[0]);
    white.X1 = left, white.Y1 = top + 15, white.X2 = right, white.Y2 = top + 15;
    white.BorderColor = colours::white;
}

} // namespace

MainWindow::MainWindow(Platform& platform_, Canvas& courtCanvas)
    : Form("frmTeamsOpen"), platform(platform_), court(courtCanvas)
{
    createControls();
    createMenus();
}

MainWindow::LoadedValues MainWindow::loadedValues() const
{
    LoadedValues values;
    values.notes = txtSituations.text();
    for (int i = 0; i <= TokenMax; ++i)
        values.styles[static_cast<size_t>(i)] = model.TokenAttr[static_cast<size_t>(i)][1];
    values.combine = chkQuiz1[CombineBox].value();
    values.showDefense = chkQuiz1[ShowDefenseBox].value();
    values.fullCourt = chkQuiz1[FullCourtBox].value();
    values.players = cmbNumber[0].listIndex();
    values.cones = cmbNumber[1].listIndex();
    values.stepCount = lblSteps.Caption;
    return values;
}

std::string playbookPath(MainWindow& w)
{
    return w.PlaybookBase() + ".sit";
}

void MainWindow::createControls()
{
    Width = 13035;
    Height = 9150;
    BackColor = colours::grey;

    auto& panel = add(panelSituations.create(0));
    place(panel, 30, 0, 2865, 5325);
    panel.BackColor = colours::grey;

    add(panelField);
    place(panelField, 2970, -90, 6570, 5385);
    panelField.BackColor = colours::court;

    add(lstPlays);
    place(lstPlays, 10830, 0, 2115, 4560);
    lstPlays.font = sans(12);
    lstPlays.BackColor = colours::white;

    // Court panel. The shadow watermark goes in first so it lies behind.
    auto& shadow = add(lblVelkaro.create(1), &panelField);
    place(shadow, 2445, 4935, 1695, 300);
    shadow.Caption = "Velkaro";
    shadow.ForeColor = colours::black;
    auto& watermark = add(lblVelkaro.create(0), &panelField);
    place(watermark, 2460, 4920, 1695, 300);
    watermark.Caption = "Velkaro";
    watermark.ForeColor = colours::grey;
    for (Label* mark : {&shadow, &watermark}) {
        mark->BackTransparent = true;
        mark->alignment = Alignment::Centre;
        mark->font = sans(12, true, true);
    }
    auto& title = add(lblVelkaro.create(2), &panelField);
    place(title, 0, 30, 2130, 465);
    title.BackTransparent = true;
    title.alignment = Alignment::Centre;
    title.ForeColor = colours::grey;
    title.font = {FontFace::Serif, 9, true, true};

    add(lblBench, &panelField);
    place(lblBench, BenchLeft, BenchTop, 1095, 735);
    lblBench.BackTransparent = true;
    for (int i = 0; i < 2; ++i) {
        auto& xy = add(lblxy.create(i), &panelField);
        place(xy, i == 0 ? 60 : 5550, i == 0 ? 4530 : 330, 705, 285);
        xy.BackTransparent = true;
    }

    for (int i = 0; i <= TokenMax; ++i) {
        const TokenDesign& d = TokenDesigns[static_cast<size_t>(i)];
        auto& token = add(imgInfielder.create(i), &panelField);
        place(token, d.left, d.top, d.width, d.height);
        token.Picture = d.picture;
        token.Stretch = d.stretch;
        token.Visible = i == 11;
    }
    for (int k = 1; k <= 5; ++k) {
        auto& label = add(lblFielder.create(k), &panelField);
        const TokenDesign& d = TokenDesigns[static_cast<size_t>(k)];
        place(label, d.left, d.top, 405, 375);
        label.Caption = std::to_string(UniformNumber[static_cast<size_t>(k)]);
        label.BackTransparent = true;
        label.alignment = Alignment::Centre;
        label.font = sans(18, true);
        label.Visible = false;
    }
    auto& screenPicture = add(imgBlock.create(0), &panelField);
    place(screenPicture, 0, 0, 300, 300);
    screenPicture.Picture = "screen";
    screenPicture.Visible = false;
    for (int k = 1; k <= 5; ++k) {
        auto& holder = add(imgBlock.create(k), &panelField);
        place(holder, 0, 0, 360, 360);
        holder.Visible = false;
    }

    // Control panel, top to bottom.
    auto* p = &panel;
    add(cmdOpenPlaybook, p);
    place(cmdOpenPlaybook, 60, 60, 2715, 345);
    cmdOpenPlaybook.Caption = "Open Playbook";
    for (int i : {6, 7}) {
        auto& help = add(pctLineUp.create(i), p);
        place(help, 120, 405, 210, 255);
        help.Picture = "question";
        help.Stretch = true;
        help.Visible = i == 6;
    }
    add(situation, p);
    place(situation, 420, 405, 1965, 255);
    situation.alignment = Alignment::Centre;
    situation.ForeColor = {64, 0, 0};
    situation.font = sans(9.75, true);

    auto& plays = add(Combo2.create(2), p);
    place(plays, 60, 660, 2715, 420);
    plays.editable = true;
    plays.ToolTip = "Select a play";
    plays.font = sans(12, true);
    plays.BackColor = colours::white;

    sunkenRule(*this, 0, 1, 120, 1140, 2640);
    auto& stepLabel = add(Label1.create(2), p);
    place(stepLabel, 90, 1230, 510, 285);
    stepLabel.Caption = "Step:";
    add(lblSteps, p);
    place(lblSteps, 510, 1240, 465, 240);
    lblSteps.Caption = "1";

    // Between the play list and the step list, right of the step count.
    const struct {
        Button* button;
        double left;
        const char* caption;
        const char* tip;
    } authoring[] = {{&cmdNewPlay, 1020, "New", "Create a new play"},
                     {&cmdAddStep, 1605, "Add", "Add a step at the end of this play"},
                     {&cmdSaveStep, 2190, "Save", "Save the changes to this step"}};
    for (const auto& a : authoring) {
        add(*a.button, p);
        place(*a.button, a.left, 1200, 555, 375);
        a.button->Caption = a.caption;
        a.button->ToolTip = a.tip;
    }

    auto& steps = add(Combo2.create(0), p);
    place(steps, 930, 1740, 825, 420);
    steps.font = sans(12);
    steps.BackColor = colours::white;

    auto imageButton = [&](int index, double left, double top, double width, double height,
                           const char* picture, const char* tip) -> Image& {
        auto& b = add(pctLineUp.create(index), p);
        place(b, left, top, width, height);
        b.Picture = picture;
        b.Stretch = true;
        b.ToolTip = tip;
        return b;
    };
    imageButton(15, 90, 1770, 600, 375, "stepBack", "1 Step Back");
    imageButton(14, 2010, 1770, 600, 375, "stepForward", "1 Step Forward");

    add(HScroll1, p);
    place(HScroll1, 135, 2310, 1650, 330);
    HScroll1.min = 0;
    HScroll1.max = 1000;
    HScroll1.largeChange = 10;
    HScroll1.setValue(120);

    imageButton(8, 2070, 2310, 495, 315, "animationStart", "Start Animation");
    auto& stop = imageButton(9, 2070, 2310, 465, 300, "animationStop", "");
    stop.Visible = false;
    stop.Enabled = false;

    auto& faster = add(Label2.create(16), p);
    place(faster, 135, 2700, 700, 225);
    faster.Caption = "Faster";
    auto& slower = add(Label2.create(15), p);
    place(slower, 990, 2700, 795, 225);
    slower.Caption = "Slower";
    slower.alignment = Alignment::Right;
    auto& animate = add(Label2.create(14), p);
    place(animate, 1890, 2700, 855, 225);
    animate.Caption = "Animate";
    animate.alignment = Alignment::Centre;
    animate.ForeColor = {0, 0, 128};

    sunkenRule(*this, 5, 4, 90, 2925, 2610);

    add(lblNotes, p);
    place(lblNotes, 135, 3000, 1170, 225);
    lblNotes.Caption = "Notes:";
    const struct {
        int index;
        double left;
        const char* picture;
        const char* tip;
    } options[] = {{2, 1620, "passOption2", "Add a second pass option to this step"},
                   {0, 1890, "passOption3", "Add a third pass option to this step"},
                   {1, 2160, "screenOption", "Add a screen: Drag/Drop on player"}};
    for (const auto& o : options) {
        auto& b = add(imgOptions.create(o.index), p);
        place(b, o.left, 3000, 210, 210);
        b.Picture = o.picture;
        b.Stretch = true;
        b.ToolTip = o.tip;
        b.dragMode = DragMode::Automatic;
    }
    add(lblSelected, p);
    place(lblSelected, 2385, 3000, 240, 210);
    lblSelected.alignment = Alignment::Centre;

    add(txtSituations, p);
    place(txtSituations, 90, 3300, 2460, 285);
    txtSituations.multiLine = true;
    txtSituations.BackColor = colours::white;

    add(panelLineControl, p);
    place(panelLineControl, 0, 3060, 2745, 1455);
    panelLineControl.Caption = "Line Controls";
    panelLineControl.Visible = false;
    auto* frame = &panelLineControl;
    auto& single = add(optLine.create(SingleStepOption), frame);
    place(single, 120, 360, 1250, 255);
    single.Caption = "Single Step";
    auto& multi = add(optLine.create(MultiStepOption), frame);
    place(multi, 1380, 360, 1300, 255);
    multi.Caption = "Multi Step";
    single.group = multi.group = {&single, &multi};
    single.setValue(true);
    add(lstLines, frame);
    place(lstLines, 1020, 150, 600, 1200);
    lstLines.multiSelect = true;
    lstLines.Visible = false;
    lstLines.BackColor = colours::white;
    const struct {
        int index;
        double left, top, width;
        const char* caption;
    } lineChecks[] = {{LineDefenseBox, 120, 720, 1540, "Show  Defense"},
                      {ThickBox, 1680, 720, 900, "Thick"},
                      {CombineBox, 120, 1020, 2400, "Combine with Next Step"}};
    for (const auto& c : lineChecks) {
        auto& box = add(chkQuiz1.create(c.index), frame);
        place(box, c.left, c.top, c.width, 255);
        box.Caption = c.caption;
    }
    add(Image6, frame);
    place(Image6, 2340, 150, 240, 210);
    Image6.Picture = "closeFrame";
    Image6.Stretch = true;

    auto& playersLabel = add(Label2.create(12), p);
    place(playersLabel, 1095, 3405, 780, 255);
    playersLabel.Caption = "Players:";
    auto& players = add(cmbNumber.create(0), p);
    place(players, 1905, 3375, 660, 315);
    auto& conesLabel = add(Label2.create(17), p);
    place(conesLabel, 1185, 3735, 690, 255);
    conesLabel.Caption = "Cones:";
    conesLabel.ToolTip = "Last two cones 9,10 are extra basketballs";
    auto& cones = add(cmbNumber.create(1), p);
    place(cones, 1905, 3705, 660, 315);
    for (Control* c : std::initializer_list<Control*>{&playersLabel, &players, &conesLabel, &cones})
        c->Visible = false;
    players.BackColor = cones.BackColor = colours::white;

    const struct {
        double left, top, size;
        const char* picture;
        const char* tip;
    } sketchTools[] = {{90, 4110, 480, "drawBlack", "Draw Black"},
                       {630, 4110, 480, "drawRed", "Draw Red"},
                       {1200, 4140, 480, "drawBlue", "Draw Blue"},
                       {1740, 4140, 480, "eraser", "Eraser"},
                       {2250, 4110, 555, "clearCourt", "Clear the entire court"}};
    for (int i = 0; i < 5; ++i) {
        auto& tool = add(SSSketch.create(i), p);
        place(tool, sketchTools[i].left, sketchTools[i].top, sketchTools[i].size, sketchTools[i].size);
        tool.Picture = sketchTools[i].picture;
        tool.Stretch = true;
        tool.ToolTip = sketchTools[i].tip;
    }

    const struct {
        int index;
        double left, top;
        const char* caption;
        int value;
    } panelChecks[] = {{UniformNumbersBox, 30, 4200, "Uniform#", 0},
                       {ShowDefenseBox, 1170, 4200, "Show Defense", 1},
                       {FullCourtBox, 30, 4440, "Full Court", 0},
                       {AutoUpdateBox, 1170, 4440, "Auto Update", 1}};
    for (const auto& c : panelChecks) {
        auto& box = add(chkQuiz1.create(c.index), p);
        place(box, c.left, c.top, c.left < 1000 ? 1110 : 1560, 240);
        box.Caption = c.caption;
        box.setValue(c.value);
    }

    imageButton(50, 2700, 4380, 600, 375, "stepBack", "1 Step Back");
    imageButton(51, 2670, 4800, 600, 375, "stepForward", "1 Step Forward");

    const struct {
        int index;
        double left, width;
        const char* caption;
        const char* tip;
    } commands[] = {{6, 180, 675, "Players", "Set number of players"},
                    {1, 870, 585, "Reset", "Reset Play Elignment"},
                    {2, 1470, 555, "Lines", "Display Player Lines"},
                    {0, 2040, 585, "EDIT", "Edit/Save Changes"}};
    for (const auto& c : commands) {
        auto& b = add(cmdSave.create(c.index), p);
        place(b, c.left, 4770, c.width, 405);
        b.Caption = c.caption;
        b.ToolTip = c.tip;
    }
    add(cmdExit, p);
    place(cmdExit, 2040, 4770, 585, 405);
    cmdExit.Caption = "Exit";
    cmdExit.Visible = false;

    add(lblStatusLine, p);
    place(lblStatusLine, 0, 5190, 2775, 465);
    lblStatusLine.BackColor = colours::grey;
}

void MainWindow::createMenus()
{
    Menu& file = menuBar.addMenu("File");
    file.add(mnuOpenPlaybook);
    file.addSeparator();
    file.add(mnuExportPicture);
    file.add(mnuExportAnimation);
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
    for (MenuEntry* entry : {&mnuNewPlay, &mnuRenamePlay, &mnuDuplicatePlay, &mnuDeletePlay, &mnuMirrorPlay})
        play.add(*entry);
    play.addSeparator();
    play.add(mnuMovePlayUp);
    play.add(mnuMovePlayDown);

    Menu& step = menuBar.addMenu("Step");
    for (MenuEntry* entry : {&mnuAddStep, &mnuInsertStep, &mnuDeleteStep})
        step.add(*entry);
    step.addSeparator();
    step.add(mnuMoveStepEarlier);
    step.add(mnuMoveStepLater);

    Menu& help = menuBar.addMenu("Help");
    help.add(mnuCreatingPlays);
    help.add(mnuAbout);
}

} // namespace velkaro
