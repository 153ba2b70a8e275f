// The window's session without a window: sequences of commands, and after every one of them what the
// selectors show, what each command may do, whether the pane holds a table nobody saved, and the pane.
#include "generator/clock_source.h"
#include "tests/support/worked_examples.h"
#include "ui/session/table_session.h"

#include <QStringList>
#include <QTest>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <span>

using namespace vulo::ui;

namespace {

// The pane as a list of what the session put there: "table:FIRST" for a table, by its first group,
// "received" for an opened one, and what the user wrote. A table it was given alone stays as given until
// the user writes.
class FakePane final : public TablePane {
public:
    bool holdsText() const override { return !m_content.isEmpty(); }
    void clearText() override {
        m_content.clear();
        m_asGiven = false;
    }
    void appendTable(const std::string& tableText) override {
        m_asGiven = m_content.isEmpty();
        // The first group stands after the blank line and "Seite 1".
        const std::size_t first = tableText.find("Seite 1\r\n");
        m_content << QStringLiteral("table:") +
                         QString::fromStdString(tableText.substr(first + 9, vulo::GroupLength));
    }
    void replaceWithTable(const std::string&) override {
        m_content = QStringList{QStringLiteral("received")};
        m_asGiven = true;
    }
    bool holdsTableAsGiven() const override { return m_asGiven; }
    void write(const QString& text) {
        m_content << text;
        m_asGiven = false;
    }
    QString shown() const {
        return m_content.isEmpty() ? QStringLiteral("-") : m_content.join(QLatin1Char(' '));
    }

private:
    QStringList m_content;
    bool m_asGiven = false;
};

// 0, 1, 2 ... 255, 0, 1 ... across all fills, as in place of the system's random source; failing with EIO
// while `failing` says so. A step from aaaaa draws 0, 1, 2, 0, 0 and gives aabbb.
vulo::RandomFill countingBytes(std::shared_ptr<bool> failing) {
    auto next = std::make_shared<std::uint8_t>(0);
    return [next, failing](std::span<std::uint8_t> block) {
        if (*failing) {
            return EIO;
        }
        for (std::uint8_t& byte : block) {
            byte = (*next)++;
        }
        return 0;
    };
}

const char* commandName(Command command) {
    switch (command) {
    case Command::Check:
        return "Check";
    case Command::Compute:
        return "Compute";
    case Command::Clear:
        return "Clear";
    case Command::Restore:
        return "Restore";
    case Command::Save:
        return "Save";
    case Command::Print:
        return "Print";
    case Command::Cancel:
        return "Cancel";
    case Command::Open:
        return "Open";
    case Command::Find:
        return "Find";
    case Command::GoToPlace:
        return "Place";
    case Command::SayPlace:
        return "SayPlace";
    case Command::SayCheckCode:
        return "SayCode";
    case Command::SaveIndex:
        return "SaveIndex";
    case Command::PrintIndex:
        return "PrintIndex";
    case Command::EncodeMessage:
        return "Encode";
    case Command::DecodeMessage:
        return "Decode";
    case Command::ClockChoice:
        return "Clock";
    }
    return "?";
}

QString groupShown(const vulo::TCodeGroup& group) {
    QString shown;
    for (int position = 5; position >= 1; --position) {
        const int letter = group.at(position);
        shown += letter == vulo::NoLetter ? QLatin1Char('_') : QLatin1Char(char('a' + letter));
    }
    return shown;
}

// "GROUP | COMMANDS | unsaved or - | PANE | saved SAVED [| clock] [| input held]"
QString stateOf(const TableSession& session, const FakePane& pane) {
    QStringList may;
    for (const Command command : AllCommands) {
        if (session.may(command)) {
            may << QString::fromLatin1(commandName(command));
        }
    }
    vulo::TCodeGroup saved;
    for (int position = 1; position <= 5; ++position) {
        saved.set(position, session.SavedInitialGroup()[static_cast<std::size_t>(position - 1)]);
    }
    QStringList parts{groupShown(session.group()), may.join(' '),
                      session.unsavedTable() ? QStringLiteral("unsaved") : QStringLiteral("-"), pane.shown(),
                      QStringLiteral("saved ") + groupShown(saved)};
    if (session.clockChosen()) {
        parts << QStringLiteral("clock");
    }
    if (!session.takesInput()) {
        parts << QStringLiteral("input held");
    }
    return parts.join(QStringLiteral(" | "));
}

// The commands of a fresh session, with a table to generate, and with a table in the pane as it was given.
const QString Ready = QStringLiteral("Check Clear Restore Save Print Open Find Place SayPlace SayCode Clock");
const QString Accepted =
    QStringLiteral("Check Compute Clear Restore Save Print Open Find Place SayPlace SayCode Clock");
const QString WithTable = QStringLiteral("Check Clear Restore Save Print Open Find Place SayPlace SayCode "
                                         "SaveIndex PrintIndex Encode Decode Clock");

} // namespace

class TableSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyCommandLeavesTheStateItShows_data();
    void everyCommandLeavesTheStateItShows();
};

void TableSessionTest::everyCommandLeavesTheStateItShows_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("states"); // at start, then after each step

    const QString start = "aaaaa | " + Ready + " | - | - | saved aaaaa";
    QTest::newRow("a letter typed at start counts with the a of the others")
        << QStringList{"type5=o", "accept", "generate", "restore"}
        << QStringList{start, "oaaaa | " + Ready + " | - | - | saved aaaaa",
                       "oaaaa | " + Accepted + " | - | - | saved oaaaa",
                       "peoik | " + WithTable + " | unsaved | table:oabbb | saved oaaaa",
                       "oaaaa | " + WithTable + " | unsaved | table:oabbb | saved oaaaa"};
    QTest::newRow("clearing leaves the a nobody chose and empties a chosen letter")
        << QStringList{"type3=k", "clear", "accept"}
        << QStringList{start, "aakaa | " + Ready + " | - | - | saved aaaaa",
                       "aa_aa | " + Ready + " | - | - | saved aaaaa",
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa"};
    QTest::newRow("a letter typed after clearing counts with the a that stayed")
        << QStringList{"clear", "type5=o", "accept"}
        << QStringList{start, start, "oaaaa | " + Ready + " | - | - | saved aaaaa",
                       "oaaaa | " + Accepted + " | - | - | saved oaaaa"};
    QTest::newRow("an emptied position makes all five a")
        << QStringList{"type5=q", "type4=w", "empty3", "accept"}
        << QStringList{start, "qaaaa | " + Ready + " | - | - | saved aaaaa",
                       "qwaaa | " + Ready + " | - | - | saved aaaaa",
                       "qw_aa | " + Ready + " | - | - | saved aaaaa",
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa"};
    QTest::newRow("clearing an accepted group empties all five, once and again")
        << QStringList{"paste=qwert", "accept", "clear", "clear", "restore"}
        << QStringList{start,
                       "qwert | " + Ready + " | - | - | saved aaaaa",
                       "qwert | " + Accepted + " | - | - | saved qwert",
                       "_____ | " + Ready + " | - | - | saved qwert",
                       "_____ | " + Ready + " | - | - | saved qwert",
                       "qwert | " + Ready + " | - | - | saved qwert"};
    QTest::newRow("what the user wrote stays before the table, and accepting takes both away")
        << QStringList{"accept", "write=Notiz", "generate", "accept"}
        << QStringList{start, "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "aaaaa | " + Accepted + " | - | Notiz | saved aaaaa",
                       "beoik | " + Ready + " | unsaved | Notiz table:aabbb | saved aaaaa",
                       "beoik | " + Accepted + " | - | - | saved beoik"};
    QTest::newRow("what the user writes after the table takes its index away")
        << QStringList{"accept", "generate", "write=Notiz"}
        << QStringList{start, "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "beoik | " + WithTable + " | unsaved | table:aabbb | saved aaaaa",
                       "beoik | " + Ready + " | unsaved | table:aabbb Notiz | saved aaaaa"};
    QTest::newRow("saving and opening leave no unsaved table; opening keeps the group and the accept")
        << QStringList{"accept", "generate", "save", "accept", "open"}
        << QStringList{start,
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "beoik | " + WithTable + " | unsaved | table:aabbb | saved aaaaa",
                       "beoik | " + WithTable + " | - | table:aabbb | saved aaaaa",
                       "beoik | " + Accepted + " | - | - | saved beoik",
                       "beoik | Check Compute Clear Restore Save Print Open Find Place SayPlace SayCode "
                       "SaveIndex PrintIndex Encode Decode Clock | - | received | saved beoik"};
    QTest::newRow(
        "while a save runs nothing may be done, a second save least of all; a failed one keeps it unsaved")
        << QStringList{"accept", "generate", "saving", "saving ended", "saving", "save", "saving ended"}
        << QStringList{start,
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "beoik | " + WithTable + " | unsaved | table:aabbb | saved aaaaa",
                       "beoik |  | unsaved | table:aabbb | saved aaaaa | input held",
                       "beoik | " + WithTable + " | unsaved | table:aabbb | saved aaaaa",
                       "beoik |  | unsaved | table:aabbb | saved aaaaa | input held",
                       "beoik |  | - | table:aabbb | saved aaaaa | input held",
                       "beoik | " + WithTable + " | - | table:aabbb | saved aaaaa"};
    QTest::newRow("an opened table replaces one nobody saved")
        << QStringList{"accept", "generate", "open"}
        << QStringList{start, "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "beoik | " + WithTable + " | unsaved | table:aabbb | saved aaaaa",
                       "beoik | " + WithTable + " | - | received | saved aaaaa"};
    QTest::newRow("the check box holds saving and printing, and only them")
        << QStringList{"check", "accept", "uncheck"}
        << QStringList{
               start,
               "aaaaa | Check Clear Restore Open Find Place SayPlace SayCode Clock | - | - | saved aaaaa",
               "aaaaa | Check Compute Clear Restore Open Find Place SayPlace SayCode Clock | - | - | "
               "saved aaaaa",
               "aaaaa | " + Accepted + " | - | - | saved aaaaa"};
    QTest::newRow("while a table is made on the clock only the way out is there, and stopped all is back")
        << QStringList{"clock", "accept", "start", "stop"}
        << QStringList{start, start + " | clock", "aaaaa | " + Accepted + " | - | - | saved aaaaa | clock",
                       "aaaaa | Cancel | - | - | saved aaaaa | clock | input held",
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa | clock"};
    QTest::newRow("a table made on the clock is shown as one made at once")
        << QStringList{"clock", "accept", "start", "finish"}
        << QStringList{start, start + " | clock", "aaaaa | " + Accepted + " | - | - | saved aaaaa | clock",
                       "aaaaa | Cancel | - | - | saved aaaaa | clock | input held",
                       "beoik | " + WithTable + " | unsaved | table:aabbb | saved aaaaa | clock"};
    QTest::newRow("a failing random source changes nothing")
        << QStringList{"accept", "fail", "generate", "step"}
        << QStringList{start, "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa",
                       "aaaaa | " + Accepted + " | - | - | saved aaaaa"};
    QTest::newRow("a step from the system's source, and one on the clock at midnight")
        << QStringList{"step", "restore", "clock", "step"}
        << QStringList{start, "aabbb | " + Ready + " | - | - | saved aaaaa", start, start + " | clock",
                       "aabab | " + Ready + " | - | - | saved aaaaa | clock"};
}

void TableSessionTest::everyCommandLeavesTheStateItShows() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, states);
    QCOMPARE(states.size(), steps.size() + 1);

    FakePane pane;
    auto failing = std::make_shared<bool>(false);
    vulo::FixedClock midnight(vulo::worked::Midnight);
    TableSession session(pane, StepSources{.clock = &midnight, .random = countingBytes(failing)});
    QCOMPARE(stateOf(session, pane), states.at(0));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        const QString argument = step.section(QLatin1Char('='), 1);
        if (step.startsWith("type")) { // type3=k: "k" into position 3
            session.setLetter(step.mid(4, 1).toInt(), argument.at(0).unicode() - 'a');
        } else if (step.startsWith("empty")) {
            session.setLetter(step.mid(5, 1).toInt(), vulo::NoLetter);
        } else if (step.startsWith("paste=")) {
            session.setGroup(*vulo::GroupFromText(argument.toStdString()));
        } else if (step.startsWith("write=")) {
            pane.write(argument);
        } else if (step == "accept") {
            session.accept();
        } else if (step == "clear") {
            session.clear();
        } else if (step == "restore") {
            session.restore();
        } else if (step == "generate" || step == "finish") {
            const DrawnTable drawn = session.drawTable();
            QCOMPARE(drawn.error, *failing ? EIO : 0);
            if (drawn.table) {
                session.tableGenerated(*drawn.table);
            }
        } else if (step == "step") {
            QCOMPARE(session.step(), *failing ? EIO : 0);
        } else if (step == "start") {
            session.generatingStarted();
        } else if (step == "stop") {
            session.generatingStopped();
        } else if (step == "saving") {
            session.savingStarted();
        } else if (step == "saving ended") {
            session.savingEnded();
        } else if (step == "save") {
            session.tableSaved();
        } else if (step == "open") {
            session.tableOpened("received");
        } else if (step == "check" || step == "uncheck") {
            session.setSequenceCheck(step == "check");
        } else if (step == "clock") {
            session.setClockChosen(true);
        } else if (step == "fail") {
            *failing = true;
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        QVERIFY2(stateOf(session, pane) == states.at(i + 1),
                 qPrintable(QStringLiteral("after %1 (step %2):\n   shown %3\nexpected %4")
                                .arg(step)
                                .arg(i + 1)
                                .arg(stateOf(session, pane), states.at(i + 1))));
    }
}

QTEST_MAIN(TableSessionTest)
#include "table_session_test.moc"
