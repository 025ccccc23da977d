#pragma once

// The formation selector: a panel of styleHolder, shown as a modal window by Reset. It
// copies the first step of a play of the open playbook, of the formation playbook
// "forms.sit" or, for the defenders, of the defense playbook "Defense.sit" onto the
// ball and the ten players of the shown step, with a quarter-size preview first.

namespace velkaro {

class MainWindow;
class StyleHolder;

// Size of styleHolder's client area in the selector role; the panel covers all of it.
inline constexpr double FormationSelectorWidth = 5040;
inline constexpr double FormationSelectorHeight = 4845;

// Builds the hidden panel with its lists, previews and buttons, and wires them.
void createFormationPanel(StyleHolder& holder);
// Fills the three lists from the open playbook, "forms.sit" and "Defense.sit" (looked
// up in the current folder whatever their letter case) and previews entry 0 of each.
void loadFormations(MainWindow& w);

} // namespace velkaro
