#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/eventually.hpp"
#include "tests/support/program.hpp"
#include "tests/support/redfish_process.hpp"
#include "tests/support/scratch_files.hpp"

// dp_redfishd as a process: its start and end, its files, TLS.

namespace {

using test::redfish_process;
using test::run_program;
using testing::HasSubstr;

class redfishd : public testing::Test {
  protected:
    redfishd() { test::clean_root(); }

    static bool wait_for_log(const std::string& text) {
        return test::eventually(
            [&] { return redfish_process::log().find(text) != std::string::npos; });
    }

    redfish_process service;
};

TEST_F(redfishd, reports_its_address_and_ends_on_a_signal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        ASSERT_TRUE(service.start()) << redfish_process::log();
        EXPECT_THAT(service.url(), testing::MatchesRegex("https://127.0.0.1:[1-9][0-9]*"));
        EXPECT_EQ(service.stop(signal), 0) << redfish_process::log();
    }
}

TEST_F(redfishd, makes_a_certificate_that_clients_can_trust_and_keeps_it) {
    ASSERT_TRUE(service.start()) << redfish_process::log();
    const auto answer = service.curl("/redfish");
    EXPECT_EQ(answer.status, 200U) << answer.problem;
    EXPECT_THAT(answer.body, HasSubstr("\"v1\""));
    const std::string certificate = test::read_file(redfish_process::state("certificate.pem"));
    struct stat found {};
    ASSERT_EQ(stat(redfish_process::state("certificate.pem").c_str(), &found), 0);
    EXPECT_EQ(found.st_mode & 0777U, 0600U);
    ASSERT_EQ(stat(redfish_process::state("").c_str(), &found), 0);
    EXPECT_EQ(found.st_mode & 0777U, 0700U);
    EXPECT_EQ(service.stop(), 0);
    ASSERT_TRUE(service.start());
    EXPECT_EQ(test::read_file(redfish_process::state("certificate.pem")), certificate);
    EXPECT_EQ(service.curl("/redfish").status, 200U);
}

TEST_F(redfishd, speaks_plain_http_only_when_told_so) {
    service.options = {"--http"};
    ASSERT_TRUE(service.start()) << redfish_process::log();
    EXPECT_THAT(service.url(), testing::StartsWith("http://127.0.0.1:"));
    EXPECT_EQ(service.curl("/redfish").status, 200U);
    EXPECT_FALSE(std::filesystem::exists(redfish_process::state("certificate.pem")));
    EXPECT_EQ(service.stop(), 0);
    service.options = {"--http", "--address", "0.0.0.0"};
    EXPECT_FALSE(service.start());
    EXPECT_EQ(service.wait(), 1);
    EXPECT_THAT(redfish_process::log(), HasSubstr("loopback"));
}

TEST_F(redfishd, reads_its_certificate_again_and_keeps_the_old_one_if_it_is_broken) {
    ASSERT_TRUE(service.start()) << redfish_process::log();
    const std::string path = redfish_process::state("certificate.pem");
    const std::string old = test::read_file(path);
    test::write_file(path, "broken");
    service.send(SIGHUP);
    ASSERT_TRUE(wait_for_log("keeps its certificate"));
    test::write_file(path, old);
    EXPECT_EQ(service.curl("/redfish").status, 200U);
    std::filesystem::remove(path);
    service.send(SIGHUP);
    ASSERT_TRUE(wait_for_log("uses the certificate"));
    EXPECT_NE(test::read_file(path), old);
    // Clients that trust the new one only are served.
    EXPECT_EQ(service.curl("/redfish").status, 200U);
}

TEST_F(redfishd, uses_the_certificate_that_is_given) {
    ASSERT_TRUE(service.start());
    EXPECT_EQ(service.stop(), 0);
    const std::string own = redfish_process::state("certificate.pem");
    const std::string text = test::read_file(own);
    const std::size_t key = text.find("-----BEGIN PRIVATE KEY");
    test::write_file(test::root() + "/c.pem", text.substr(0, key));
    test::write_file(test::root() + "/k.pem", text.substr(key));
    service.options = {"--certificate", test::root() + "/c.pem", "--key", test::root() + "/k.pem"};
    ASSERT_TRUE(service.start()) << redfish_process::log();
    EXPECT_EQ(service.curl("/redfish").status, 200U);
    EXPECT_EQ(service.stop(), 0);
    service.options = {"--certificate", test::root() + "/none.pem"};
    EXPECT_FALSE(service.start());
    EXPECT_EQ(service.wait(), 1);
    EXPECT_THAT(redfish_process::log(), HasSubstr("none.pem"));
}

TEST_F(redfishd, generates_the_first_password_and_does_not_log_it) {
    ASSERT_TRUE(service.start());
    const std::string password = redfish_process::first_password();
    EXPECT_GE(password.size(), 20U);
    EXPECT_EQ(redfish_process::log().find(password), std::string::npos);
    EXPECT_THAT(redfish_process::log(), HasSubstr("first-password"));
    EXPECT_EQ(service.ask("GET", "/redfish/v1/SessionService").status, 200U);
    EXPECT_EQ(service.curl("/redfish/v1/SessionService").status, 401U);
    EXPECT_EQ(service.curl("/redfish/v1/SessionService", {"--user", "admin:wrong"}).status, 401U);
    EXPECT_EQ(redfish_process::log().find(password), std::string::npos);
}

TEST_F(redfishd, refuses_foreign_hosts_and_pages_of_other_origins) {
    service.options = {"--host-name", "board.example"};
    ASSERT_TRUE(service.start());
    EXPECT_EQ(service.curl("/redfish", {"--header", "Host: evil.example"}).status, 421U);
    EXPECT_EQ(service.curl("/redfish", {"--header", "Host: board.example"}).status, 200U);
    EXPECT_EQ(service.curl("/redfish", {"--header", "Origin: https://evil.example"}).status, 403U);
    EXPECT_EQ(service.curl("/redfish", {"--header", "Origin: " + service.url()}).status, 200U);
}

TEST_F(redfishd, answers_malformed_requests_with_extended_errors) {
    ASSERT_TRUE(service.start());
    const auto answer = service.curl("/redfish/%2e%2e/etc", {"--path-as-is"});
    EXPECT_EQ(answer.status, 400U);
    EXPECT_THAT(answer.body, HasSubstr("@Message.ExtendedInfo"));
    EXPECT_EQ(answer.field("Content-Type").rfind("application/json", 0), 0U);
}

TEST_F(redfishd, logs_requests_when_asked_to) {
    ASSERT_EQ(setenv("DP_LOG_MASK", "0x90000001", 1), 0);
    ASSERT_TRUE(service.start());
    unsetenv("DP_LOG_MASK");
    EXPECT_EQ(service.curl("/redfish?secret").status, 200U);
    EXPECT_TRUE(wait_for_log("GET /redfish 200"));
    EXPECT_EQ(redfish_process::log().find("secret"), std::string::npos);
}

TEST_F(redfishd, reports_a_port_that_is_in_use) {
    ASSERT_TRUE(service.start());
    const std::string port = service.url().substr(service.url().rfind(':') + 1);
    const auto ran = run_program("dp_redfishd", {"--allow-root", "--state-folder",
                                                 redfish_process::state(""), "--port", port});
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_THAT(ran.err, HasSubstr("in use"));
    EXPECT_EQ(ran.out, "");
}

TEST_F(redfishd, does_not_run_as_root_unless_told) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    const auto ran = run_program("dp_redfishd", {"--state-folder", redfish_process::state("")});
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_THAT(ran.err, HasSubstr("--allow-root"));
    EXPECT_FALSE(std::filesystem::exists(redfish_process::state("")));
}

TEST_F(redfishd, refuses_a_state_folder_that_others_can_change) {
    std::filesystem::create_directory(redfish_process::state(""));
    ASSERT_EQ(chmod(redfish_process::state("").c_str(), 0777), 0);
    EXPECT_FALSE(service.start());
    EXPECT_EQ(service.wait(), 1);
    EXPECT_THAT(redfish_process::log(), HasSubstr("only this user"));
}

TEST_F(redfishd, reports_wrong_usage) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--port", "65536"},
                                               {"--nonsense"},
                                               {"--host-name", "a,b"},
                                               {"--key", "k.pem"},
                                               {"--http", "--certificate", "c.pem"}}) {
        const auto ran = run_program("dp_redfishd", words);
        EXPECT_EQ(ran.exit_code, 2) << words[0];
        EXPECT_NE(ran.err, "") << words[0];
    }
    const auto help = run_program("dp_redfishd", {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_THAT(help.out, HasSubstr("--state-folder"));
}

}  // namespace
