/*
 * Refills the play box and the play list from the playbook, then selects a play and a step, with
 * list events suspended only during the refill because the selection that follows has to load the
 * play.
 */
#include "editing/play_lists.h"

#include "window/main_window.h"
#include "storage/play_list.h"

#include <algorithm>

namespace velkaro {

void showPlayStep(MainWindow& w, long playNumber, int step)
{
    const PlayListFile file = readPlayList(playbookPath(w), w.playIndex);
    ComboBox& plays = w.playBox;
    // Taken before clear() empties the list; it is the fallback position.
    const int oldIndex = plays.listIndex();
    w.listEventsSuspended = true;
    plays.clear();
    w.playList.clear();
    for (const PlayListEntry& entry : file.entries) {
        plays.addItem(entry.name, entry.number);
        w.playList.addItem(entry.name);
    }
    w.listEventsSuspended = false;
    w.setStepChanged(false);
    if (plays.listCount() == 0) {
        plays.Caption = NoPlaysText;
        w.stepList.clear();
        w.stepList.addItem("1");
        w.setStepCount("1");
        return;
    }
    const auto& numbers = file.entries;
    auto found = std::find_if(numbers.begin(), numbers.end(), [&](const PlayListEntry& e) { return e.number == playNumber; });
    // With three plays left, an old index of 4 becomes 2, and -1 becomes 0.
    const int index = found != numbers.end() ? static_cast<int>(found - numbers.begin())
                                             : std::clamp(oldIndex, 0, plays.listCount() - 1);
    // Choosing the play loads its first step and lists its steps.
    plays.setListIndex(index);
    w.playList.setListIndex(index);
    // Step 0 is already loaded by choosing the play, and a step past the end leaves it shown.
    if (found != numbers.end() && step > 0 && step < w.stepList.listCount())
        w.stepList.setListIndex(step);
}

} // namespace velkaro
