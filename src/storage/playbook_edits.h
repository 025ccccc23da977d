#pragma once

// Authoring commands over a playbook file: new play, step and play commands. Each locks
// the playbook, reads it as a stream, works out the bytes it changes, and writes the
// result through one rewrite (PlaybookRewrite). What it changed comes back as a PlaybookEdit: applying its
// inverse puts the file back byte for byte, applying it again redoes the command. An edit
// holds only the lines it changed, never a copy of the file.
//
// Plays are named by number, steps by index (0 for the first step), as in the keys.
// The step count of a play is that of its first header line (at least 1). Every line
// whose key is a step key of the play counts as that step; the first such line is the one
// copied. Lines the command does not change stay byte for byte, line ends included; the
// lines it writes end with CR LF and have the shapes the step save writes.

#include "platform/playbook_rewrite.h"
#include "storage/playbook_format.h"
#include "storage/step_rewrite.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

class PlayIndex;

// At `offset` in the file, the bytes `before` give way to `after`: whole lines with their
// line ends, or a stretch of one line (a key, a field).
struct ByteChange {
    std::uint64_t offset = 0;
    std::string before, after;
};

// The difference between a playbook file and the same file after a command.
struct PlaybookEdit {
    std::uint64_t sizeBefore = 0;     // size of the file the changes apply to
    std::vector<ByteChange> changes;  // in file order, neither overlapping nor touching

    std::uint64_t sizeAfter() const;
    // Bytes held, for a history that keeps many edits.
    std::size_t memoryBytes() const;
};

// The edit that takes the file after `edit` back to the file before it (moved in, so an
// undo history flips its entry without copying the lines).
PlaybookEdit inverted(PlaybookEdit edit);

// A command that cannot be carried out on this playbook: an unknown play or step, the
// only step of a play. Nothing was written. what() is a short sentence for the user.
struct EditError : std::runtime_error {
    explicit EditError(const std::string& message) : std::runtime_error(message) {}
};

// The playbook is no longer the file the edit was made for (it was changed outside since):
// applying it could lose or garble lines, so nothing was written.
struct OutsideChangeError : EditError {
    using EditError::EditError;
};

// Writes `edit` into `base` + ".sit" through one rewrite (locked, the previous file kept as
// ".bak"), after checking that the file has the size and, at every change, the bytes the
// edit expects (OutsideChangeError when not). Returns the playbook's identity afterwards.
// Undo is applyEdit(base, inverted(edit)); redo is applyEdit(base, edit). An edit without
// changes (a rename to the same name, a move to where the step or play is) writes nothing.
// Throws OutsideChangeError, or FileError when the file cannot be read or replaced (as
// PlaybookRewrite does: locked by another writer, write-protected, not a file).
FileIdentity applyEdit(const std::string& base, const PlaybookEdit& edit);

// What a command did.
struct EditOutcome {
    PlaybookEdit edit;
    FileIdentity identity;  // of the playbook the command left
    long playNumber = 0;  // the play made or changed (the new one for newPlay and duplicatePlay)
    long stepCount = 0;   // its step count afterwards; 0 once the play is deleted
    long step = 0;        // the step to show afterwards (0-based): the new or moved step
};

// The settings and token places of a new play, as the window shows them.
struct NewPlaySettings {
    std::string name;             // cleaned as the notes are: "|" and line breaks replaced
    int showDefense = 0;
    int fullCourt = 0;
    int players = 5;              // selection index of the players list
    int cones = 0;                // selection index of the cones list
    int uniformNumbers = 0;
    std::array<long, fileTokenCount> x{}, y{};  // token places in file units
};

// The names the commands give when the caller gives none.
inline constexpr std::string_view defaultPlayName = "New Play";
inline constexpr std::string_view copySuffix = " (copy)";

// A new play numbered 1 + the highest play number of any header or step key, with a
// header (step count 1, the given settings, style codes "0", empty captions, colours and
// widths) and step 1 (the given places, style codes "0", no notes), appended at the end
// of the file. A file without a title line gets an empty one first.
EditOutcome newPlay(const std::string& base, const NewPlaySettings& play);

// A new last step: a copy of the play's last step with style codes "0" and no notes,
// placed after the play's last line; the header's step count grows by one. A last step
// that has no line yet is copied as the loader shows it (tokens at their design places).
EditOutcome addStep(const std::string& base, long playNumber);

// A copy of step `step` as step `step` + 1, as addStep copies (style codes "0", no notes),
// placed after the copied step's line; the later steps move one down (keys and step
// numbers rewritten) and the step count grows by one.
EditOutcome insertStepAfter(const std::string& base, long playNumber, long step);

// Removes step `step`; the later steps move one up and the step count drops by one.
// A play keeps at least one step: deleting its only step is an EditError.
EditOutcome deleteStep(const std::string& base, long playNumber, long step);

// Step `step` becomes step `to`, the steps between move one place towards `step`'s old
// place (with `to` = `step` ± 1 the two steps swap). The steps between keep their lines'
// places with their keys and step numbers rewritten; the moved step's lines go next to
// the line of the step whose place they take, so a file in step order stays so.
EditOutcome moveStep(const std::string& base, long playNumber, long step, long to);

// Writes `name` (cleaned as the notes are) into every header and step line of the play.
EditOutcome renamePlay(const std::string& base, long playNumber, std::string_view name);

// A copy of every line of the play under a new number (as newPlay numbers) and the name
// `name`, or the play's name + copySuffix when none is given; the copy's lines follow the
// play's last line.
EditOutcome duplicatePlay(const std::string& base, long playNumber, std::optional<std::string_view> name = std::nullopt);

// Removes every line of the play.
EditOutcome deletePlay(const std::string& base, long playNumber);

// Reflects every step of the play across the line through the basket that splits the
// court into left and right: a token's left edge x becomes court width - x - token width.
// A token standing at its design place off the court (the cones and the extra balls
// waiting at the edge) stays.
EditOutcome mirrorPlay(const std::string& base, long playNumber);

// Moves the play to place `position` (0-based) of the play list, which follows the order
// of the header lines: the play's lines go, as one block, before the lines of the play
// now at that place, or to the end of the file for the last place.
EditOutcome movePlay(const std::string& base, long playNumber, long position);

// A step save and what it changed.
struct SavedEdit {
    PlaybookEdit edit;
    FileIdentity identity;  // of the playbook the save left
};

// The save command: in the locked playbook as it now is, the title line becomes `title`,
// the first line with the header key the header line, every line with a step's key that
// step's line, and the steps no line had are appended in order; every other line stays
// byte for byte. One rewrite, returned as an edit so that a save can be undone. Throws
// StepRewriteError with the part of the save that failed; no failure touches the playbook
// except a failed folder sync after the swap (phase Rename), which leaves the new one.
// A `renamed` play (its name cleaned) gets that name in every other header and step line
// too, as renamePlay writes it, in the same rewrite. With an index that knows the playbook
// as it now is, only the title and the play's stretch of the file are read, to the same result.
SavedEdit playStepsEdit(PlaybookRewrite& rewrite, const std::string& title, const PlayRewrite& lines,
                        const std::optional<std::string>& renamed = std::nullopt, const PlayIndex* index = nullptr);

// A play's first header line as the play list and the step list read it.
struct PlayHeading {
    std::string name;
    long stepCount = 1;
};

// The heading of play `playNumber` in the file at `path` (read under the caller's lock);
// nothing when the file has no header line for it. Throws FileError.
std::optional<PlayHeading> playHeading(const std::string& path, long playNumber);

} // namespace velkaro
