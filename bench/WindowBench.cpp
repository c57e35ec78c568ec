// The window: replacing the text area's text with a 1 MiB and a 16 MiB converted reply, against
// a bare QPlainTextEdit::setPlainText of the same text, and the time from the start of the
// program to its first painted window. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM
// names another.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Application.h"
#include "BenchText.h"
#include "Memo.h"
#include "Program.h"
#include "QtText.h"
#include "RunBenchmarks.h"
#include "SummaryReporter.h"
#include "U_main.h"
#include "jconvert.h"

extern char** environ;

namespace {

constexpr const char* PaintFirstWindow = "--paint-first-window";

// Two converted replies of about the same size, different from their first line on, so that
// replacing one with the other always changes the text shown.
struct Replies {
    std::string first;
    std::string second;
};

const Replies& RepliesOf(std::size_t bytes) {
    static std::map<std::size_t, Replies> made;
    auto [entry, added] = made.try_emplace(bytes);
    if (added) {
        entry->second.first = ConvertTextCode(MakeBenchText(BenchText::Mixed, BenchCode::Jis, bytes), tcShiftJis);
        const std::string& first = entry->second.first;
        entry->second.second = first.substr(first.find("\r\n") + 2);
    }
    return entry->second;
}

// Shown at a window's size and painted once, as the text area is when a reply arrives.
void ShowAndSettle(QPlainTextEdit& edit) {
    edit.resize(640, 480);
    edit.show();
    QCoreApplication::processEvents();
}

// Each iteration replaces the text and then lets the widget paint, outside the timing, so that
// every replacement starts from a settled widget.
template <class Replace>
void ReplaceAlternately(benchmark::State& state, QPlainTextEdit& edit, std::size_t bytes, Replace replace) {
    ShowAndSettle(edit);
    bool second = false;
    for (auto _ : state) {
        replace(second);
        second = !second;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RepliesOf(bytes).first.size()));
}

void MemoSetText(benchmark::State& state, std::size_t bytes) {
    const Replies& replies = RepliesOf(bytes);
    TMemo memo;
    ReplaceAlternately(state, memo, bytes, [&](bool second) { memo.SetText(second ? replies.second : replies.first); });
}

void BareSetPlainText(benchmark::State& state, std::size_t bytes) {
    const Replies& replies = RepliesOf(bytes);
    const QString first = FromShiftJis(replies.first);
    const QString second = FromShiftJis(replies.second);
    QPlainTextEdit edit;
    ReplaceAlternately(state, edit, bytes, [&](bool useSecond) { edit.setPlainText(useSecond ? second : first); });
}

// Starts this binary as the program (the same application object, set-up and window as its main)
// and waits for the word that the window has been painted.
void FirstPaintedWindow(benchmark::State& state) {
    for (auto _ : state) {
        int painted[2];
        if (pipe(painted) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, painted[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, painted[0]);
        char self[] = "/proc/self/exe";
        std::string mode = PaintFirstWindow;
        char* argv[] = {self, mode.data(), nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t child;
        int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(painted[1]);
        char word = 0;
        bool seen = spawned == 0 && read(painted[0], &word, 1) == 1;
        auto end = std::chrono::steady_clock::now();
        close(painted[0]);
        int status = 0;
        if (spawned == 0) waitpid(child, &status, 0);
        if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not paint its window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// Reports the first paint of the window on standard output once that paint is done.
class FirstPaintReport : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    (void)!write(STDOUT_FILENO, "p", 1);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

// What the program's main does, up to the first paint of the window.
int RunProgramUntilPainted(int argc, char** argv) {
    TApplication application(argc, argv);
    SetUpApplication(application);
    FirstPaintReport report;
    return application.Run([&] {
        auto form = std::make_unique<TForm1>();
        form->installEventFilter(&report);
        return form;
    });
}

void Register() {
    std::size_t registered = 0;
    for (std::size_t mib : {1, 16}) {
        std::size_t bytes = BenchBytes(mib);
        // The test suite gives both the same small size.
        if (bytes == registered) continue;
        registered = bytes;
        std::string size = std::to_string(bytes >> 20) + "MiB";
        std::string bare = "setPlainText/" + size;
        std::string memo = "TMemo::SetText/" + size;
        benchmark::RegisterBenchmark(bare.c_str(), BareSetPlainText, bytes)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(memo.c_str(), MemoSetText, bytes)->Unit(benchmark::kMillisecond);
        SetSummaryBaseline(bare, memo);
    }
    benchmark::RegisterBenchmark("FirstPaintedWindow", FirstPaintedWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], PaintFirstWindow) == 0) return RunProgramUntilPainted(argc, argv);
    QApplication application(argc, argv);
    Register();
    return RunBenchmarks(argc, argv);
}
