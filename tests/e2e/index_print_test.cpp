// The decode index printed with lp through a private CUPS scheduler, on a queue that turns plain text into
// PDF as an ordinary queue does: no line may wrap, and the sheets it takes on A4 and Letter.
#include "tests/cli/captured_console.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/loopback.h"
#include "tests/support/private_cupsd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vulo::test {
namespace {

// cups-filters' driver for a printer that takes PDF: text goes through texttopdf with the page's margins.
constexpr const char* GenericPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr const char* Queue = "vuloindex";

bool onPath(const std::string& program) {
    return runProgram({"sh", "-c", "command -v " + program + " >/dev/null"}) == 0;
}

// Stands in for a network printer on loopback: every connection the socket backend makes is one job.
class JobListener {
public:
    JobListener() {
        std::uint16_t port = 0;
        m_listener = vulo::test::listenOnLoopback(4, port);
        if (m_listener < 0) {
            return;
        }
        m_port = port;
        m_thread = std::thread([this] { takeJobs(); });
    }
    ~JobListener() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_listener);
    }
    JobListener(const JobListener&) = delete;
    JobListener& operator=(const JobListener&) = delete;

    int port() const { return m_port; }

    // The next whole job, or nothing when none came within `wait`.
    std::optional<std::string> nextJob(std::chrono::seconds wait) {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, wait, [this] { return !m_jobs.empty(); })) {
            return std::nullopt;
        }
        std::string job = std::move(m_jobs.front());
        m_jobs.pop_front();
        return job;
    }

private:
    void takeJobs() {
        for (;;) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                return; // the listener was shut down
            }
            std::string job;
            char buffer[65536];
            for (ssize_t got; (got = ::read(connection, buffer, sizeof buffer)) != 0;) {
                if (got > 0) {
                    job.append(buffer, std::size_t(got));
                } else if (errno != EINTR) {
                    break;
                }
            }
            ::close(connection);
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            m_arrived.notify_all();
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_jobs;
};

// A private scheduler with one queue, and the index of one table to print on it.
class PrintSetup {
public:
    PrintSetup() {
        for (const char* program : {"lpadmin", "lp", "pdftotext", "pdfinfo"}) {
            if (!onPath(program)) {
                m_whyNot = std::string(program) + " is not installed";
                return;
            }
        }
        if (::access(GenericPdfDriver, R_OK) != 0) {
            m_whyNot = std::string(GenericPdfDriver) + " is missing (cups-filters)";
            return;
        }
        // The scheduler's filters run as lp and read the spool below this folder.
        ::chmod(m_folder.path().c_str(), 0755);
        m_cupsd.emplace(START_TEST_CUPSD, m_folder.file("cups"));
        if (!m_cupsd->running()) {
            m_whyNot = m_cupsd->whyNot();
            return;
        }
        const std::string device = "socket://127.0.0.1:" + std::to_string(m_listener.port());
        if (m_listener.port() == 0 ||
            runProgram({"lpadmin", "-p", Queue, "-E", "-v", device, "-P", GenericPdfDriver}) != 0) {
            m_whyNot = "the queue could not be set up";
            return;
        }
        const std::string key = m_folder.file("key.VUL");
        m_index = m_folder.file("index.txt");
        if (runCommands({"--start", "qwert", "--clock", "08:15:00.000", "--tick", "3", "--output", key})
                    .status != 0 ||
            runCommands({"--index", key, "--output", m_index}).status != 0) {
            m_whyNot = "no index to print";
        }
    }
    PrintSetup(const PrintSetup&) = delete;
    PrintSetup& operator=(const PrintSetup&) = delete;

    const std::string& whyNot() const { return m_whyNot; }
    const std::string& index() const { return m_index; }
    const TemporaryFolder& folder() const { return m_folder; }
    JobListener& listener() { return m_listener; }

private:
    TemporaryFolder m_folder;
    JobListener m_listener;
    std::optional<PrivateCupsd> m_cupsd; // stopped before the folder goes
    std::string m_index;
    std::string m_whyNot;
};

PrintSetup* g_setup = nullptr;

struct Paper {
    const char* name;
    const char* media;       // lp's -o media=
    const char* pdfinfoName; // how pdfinfo names the page size
    int sheets;              // what the manual page and the README promise
};

const Paper Papers[] = {
    {"A4", "A4", "(A4)", 16},
    {"Letter", "Letter", "(letter)", 17},
};

class IndexPrint : public ::testing::TestWithParam<Paper> {
protected:
    static void SetUpTestSuite() { g_setup = new PrintSetup; }
    static void TearDownTestSuite() {
        delete g_setup;
        g_setup = nullptr;
    }
    void SetUp() override {
        if (!g_setup->whyNot().empty()) {
            GTEST_SKIP() << g_setup->whyNot();
        }
    }
};

// Each sheet of a pdftotext result as its lines that are not blank.
std::vector<std::vector<std::string>> sheetsOf(const std::string& text) {
    std::vector<std::vector<std::string>> sheets;
    std::size_t from = 0;
    for (std::size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', from)) {
        std::vector<std::string>& lines = sheets.emplace_back();
        const std::string page = text.substr(from, end - from);
        std::size_t start = 0;
        for (std::size_t stop = page.find('\n'); start < page.size();
             start = stop + 1, stop = page.find('\n', start)) {
            const std::string line =
                page.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
            if (line.find_first_not_of(' ') != std::string::npos) {
                lines.push_back(line);
            }
            if (stop == std::string::npos) {
                break;
            }
        }
        from = end + 1;
    }
    return sheets;
}

TEST_P(IndexPrint, fitsEveryLineUnwrapped) {
    const Paper& paper = GetParam();
    ASSERT_EQ(runProgram({"lp", "-d", Queue, "-o", std::string("media=") + paper.media, g_setup->index()}),
              0);
    const std::optional<std::string> job = g_setup->listener().nextJob(std::chrono::seconds(120));
    ASSERT_TRUE(job) << "no job reached the printer";
    // The driver wraps the PDF in printer job language, as a network printer receives it.
    ASSERT_NE(job->find("%PDF-"), std::string::npos) << job->substr(0, 80);
    const std::string pdf = g_setup->folder().file(std::string("index-") + paper.name + ".pdf");
    writeFile(pdf, *job);

    int status = -1;
    const std::string info = runProgram({"pdfinfo", pdf}, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(info.find(paper.pdfinfoName), std::string::npos) << "printed on other paper: " << info;

    // The queue's fonts carry no text mapping, so pdftotext gives glyph numbers rather than letters; but
    // it gives one per character, and a line that wrapped shows as two shorter ones.
    const std::string text = runProgram({"pdftotext", "-layout", pdf, "-"}, status);
    ASSERT_EQ(status, 0);
    const std::vector<std::vector<std::string>> sheets = sheetsOf(text);
    std::vector<std::string> printed;
    for (const auto& sheet : sheets) {
        printed.insert(printed.end(), sheet.begin(), sheet.end());
    }
    std::vector<std::string> lines;
    const std::string index = contentOf(g_setup->index());
    for (std::size_t from = 0, end; (end = index.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(index.substr(from, end - from));
    }
    ASSERT_EQ(lines.size(), 1002u);
    ASSERT_EQ(printed.size(), lines.size()) << "lines wrapped or went missing";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(printed[i].size(), lines[i].size()) << "line " << i + 1 << " wrapped: " << lines[i];
    }
    EXPECT_EQ(sheets.size(), std::size_t(paper.sheets));
    std::cout << paper.name << ": " << sheets.size() << " sheets, " << sheets.front().size()
              << " lines on a full sheet\n";
}

INSTANTIATE_TEST_SUITE_P(Papers, IndexPrint, ::testing::ValuesIn(Papers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::test
