/*
 * Takes the lock a save needs and reports a failure as StepRewriteError, so the caller can tell
 * which phase failed.
 */
#include "storage/step_rewrite.h"

namespace velkaro {

StepRewriteError::StepRewriteError(SaveFailure phase, const FileError& cause)
    : FileError(cause), phase(phase)
{
}

PlaybookRewrite lockForSave(const std::string& base)
{
    try {
        return PlaybookRewrite(base, ".tmp");
    } catch (const FileError& error) {
        throw StepRewriteError(SaveFailure::Refused, error);
    }
}

} // namespace velkaro
