/*
 * Picks the message for a failed save by its error number; each text ends by explaining the <Yes>
 * and <No> answers.
 */
#include "storage/write_error.h"

#include "platform/text_file.h"

namespace velkaro {

std::string writeErrorText(int number)
{
    const std::string retry =
        "Press <Yes> to try to save again or <No> to abort save.  You will loose your last edits if you press no.";
    switch (number) {
    // Spells out its own ending instead of adding `retry`, because space has to be cleared before
    // <Yes> is pressed.
    case errors::diskFull:
        return "Error:  The disk is full.  Empty your Recycle bin or clear some available space and then press "
               "<Yes> to try to save again or <No> to abort save.  You will loose your last edits if you press no.";
    case errors::permissionDenied:
        return "Error:  Make sure the disk is ready and not write protected.  The tab in the disk must be closed. " +
               retry;
    case errors::playbookBusy:
        return "Error:  Another program is saving this playbook or another one in its folder.  " + retry;
    case errors::diskNotReady:
        return "Error:  Make sure the disk is in the drive.  " + retry;
    // Shows the number itself, as no text here explains it: 5 gives "An error occured number 5
    // saving playbook file."
    default:
        return "An error occured number " + std::to_string(number) +
               " saving playbook file.  Make sure the disk is ready and has available space.  " + retry;
    }
}

} // namespace velkaro
