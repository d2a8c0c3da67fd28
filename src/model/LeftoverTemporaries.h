#pragma once

// Removes the temporary files that saves cut short by a crash or a kill left behind (the
// ".<name>.tmp-XXXXXX" files of SafeFile::writeAtomically). Only regular files with that name
// pattern go; no link is followed, nothing else is touched.
class LeftoverTemporaries
{
public:
    // Looks in the open folder and in its subfolders down to `depth` levels. Files changed less
    // than minimumAgeSeconds ago are kept: another copy of the application sharing the folder
    // may be writing them right now. Returns how many files were removed.
    static int removeIn(int folder, int depth, long minimumAgeSeconds);
};
