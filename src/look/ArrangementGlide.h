#pragma once

#include <functional>

// Runs a rearranging change of the state object (a tiling preset, undoing it, fitting, a saved
// layout, a reorder) so that the views that show it glide to the new arrangement. The model
// changes at once, inside run(); only the drawing follows. The canvas installs the runner that
// turns on its windows' glide; without one the change simply runs.
class ArrangementGlide
{
public:
    using Change = std::function<void()>;
    using Runner = std::function<void(const Change&)>;

    void setRunner(Runner runner) { m_runner = std::move(runner); }
    void run(const Change& change) const
    {
        if (m_runner)
            m_runner(change);
        else
            change();
    }

private:
    Runner m_runner;
};
