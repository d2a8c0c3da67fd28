#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace tarnwick::vt {
class Terminal;
}

namespace tarnwick::vt::testing {

// One character as UTF-8 bytes.
std::string utf8(char32_t c);

// libvterm's screen as the reference emulator for differential tests and the benchmark.
class VtermReference {
public:
    VtermReference(int columns, int rows);
    ~VtermReference();
    VtermReference(const VtermReference&) = delete;
    VtermReference& operator=(const VtermReference&) = delete;

    void feed(std::string_view bytes);
    void resize(int columns, int rows);

    // First difference in text, attributes, colours or cursor between `terminal` and libvterm,
    // described for a failure message; empty when they agree.
    std::string compare(const Terminal& terminal) const;

private:
    VTerm* vterm_;
    VTermScreen* screen_;
    int columns_;
    int rows_;
};

} // namespace tarnwick::vt::testing
