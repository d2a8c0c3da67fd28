// One terminal window running a command, for side-by-side comparison with other terminals:
//   build/bench/terminal/terminal_window [--size COLUMNSxROWS] [--font FAMILY] [--pixel-size N]
//                                        [--theme NAME] [--] [command and arguments...]
// (default command: $SHELL; default size 120x40 cells; theme: cyberCanvas or classicMatrix).
// The window closes when the command ends; the time from start to end is printed.

#include "ProcessInspector.h"
#include "TerminalView.h"
#include "WorkspaceTheme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace {

// Defaults: 120x40 cells, no font family, pixel size 0 (the view's own font) and a
// default-constructed theme.
struct Options
{
    int columns = 120;
    int rows = 40;
    QString family;
    int pixelSize = 0;
    WorkspaceTheme theme;
    QStringList command;
};

// Reads options, each of which takes a value, until "--" or the first argument that does not start
// with "--". Everything from there on is the command. An empty command falls back to the user's
// shell. On any error it sets *error and returns nullopt.
std::optional<Options> parseOptions(const QStringList& arguments, QString* error)
{
    Options options;
    int i = 0;
    // Advances the shared index past the value, so the loop's ++i lands on the next option. The
    // value is fetched before the name is checked, so an unknown last option is reported as
    // needing a value.
    const auto value = [&](const QString& name) -> std::optional<QString> {
        if (i + 1 >= arguments.size()) {
            *error = name + " needs a value";
            return std::nullopt;
        }
        return arguments[++i];
    };
    for (; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--") {
            ++i;
            // Skips past "--" itself, so the mid below starts at the command.
            break;
        }
        if (!argument.startsWith("--"))
            break;
        const std::optional<QString> text = value(argument);
        if (!text)
            return std::nullopt;
        if (argument == "--size") {
            // Accepts 1 to 4 digits for each part, with at least 2 columns and 1 row. For example,
            // "120x40" passes, while "1x40" and "12345x40" fail.
            const QRegularExpressionMatch match = QRegularExpression("^(\\d{1,4})x(\\d{1,4})$").match(*text);
            if (!match.hasMatch() || match.captured(1).toInt() < 2 || match.captured(2).toInt() < 1) {
                *error = "--size takes COLUMNSxROWS, e.g. 120x40";
                return std::nullopt;
            }
            options.columns = match.captured(1).toInt();
            options.rows = match.captured(2).toInt();
        } else if (argument == "--font") {
            options.family = *text;
        } else if (argument == "--pixel-size") {
            bool ok = false;
            options.pixelSize = text->toInt(&ok);
            if (!ok || options.pixelSize < 4 || options.pixelSize > 200) {
                *error = "--pixel-size takes a whole number of pixels between 4 and 200";
                return std::nullopt;
            }
        } else if (argument == "--theme") {
            const std::optional<WorkspaceTheme> theme = WorkspaceTheme::fromRawValue(*text);
            if (!theme) {
                *error = "unknown theme " + *text + " (cyberCanvas or classicMatrix)";
                return std::nullopt;
            }
            options.theme = *theme;
        } else {
            *error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // mid(i) is empty when nothing follows the options.
    options.command = arguments.mid(i);
    if (options.command.isEmpty())
        options.command.append(ProcessInspector::userShellPath());
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString error;
    const std::optional<Options> options = parseOptions(QApplication::arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "terminal_window: %s\n", qPrintable(error));
        // Exit code 2 marks bad arguments. Code 1 below marks a command that could not be started.
        return 2;
    }

    TerminalView view;
    // The font is changed only when a family or pixel size was given.
    if (!options->family.isEmpty() || options->pixelSize > 0)
        view.setFontFamilyAndPixelSize(options->family, options->pixelSize);
    view.setThemeColors(options->theme.palette());
    view.setWindowTitle(options->command.join(' '));
    // Converts the requested cell grid into a pixel size for the window.
    view.resize(view.sizeForGrid(options->columns, options->rows));
    view.show();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TERM", "xterm-256color");
    environment.insert("COLORTERM", "truecolor");
    PtyLaunch launch;
    QStringList command = options->command;
    // The first word is run as the executable; the rest become its arguments.
    launch.executable = command.takeFirst();
    launch.arguments = command;
    launch.environment = environment.toStringList();
    launch.workingDirectory = QDir::currentPath();

    QElapsedTimer timer;
    // The app is the context object, and the time counts from just before the process starts.
    QObject::connect(view.pty(), &Pty::childExited, &app, [&] {
        std::printf("command ended after %.3f s\n", timer.nsecsElapsed() / 1e9);
        QApplication::quit();
    });
    timer.start();
    if (!view.startProcess(launch))
        return 1;
    return QApplication::exec();
}
