#include "redfish/http/tls_certificate.hpp"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_files.hpp"

namespace {

using dp_redfish::tls_certificate;

constexpr std::time_t year = 365 * 86400;
const std::vector<std::string> all_names = {"board.example", "localhost", "127.0.0.1", "::1"};

struct openssl_objects {
    std::shared_ptr<X509> certificate;
    std::shared_ptr<EVP_PKEY> key;
};

openssl_objects parsed(const std::string& text) {
    const std::shared_ptr<BIO> reader(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                      BIO_free_all);
    openssl_objects objects;
    objects.certificate = {PEM_read_bio_X509(reader.get(), nullptr, nullptr, nullptr), X509_free};
    objects.key = {PEM_read_bio_PrivateKey(reader.get(), nullptr, nullptr, nullptr), EVP_PKEY_free};
    return objects;
}

class tls_certificate_files : public testing::Test {
  protected:
    tls_certificate_files() { test::clean_root(); }

    static std::string path(const std::string& name) { return test::root() + "/" + name; }
    static std::string made(std::time_t now = std::time(nullptr)) {
        return *tls_certificate::make_self_signed(all_names, now);
    }
};

TEST(tls_certificate, is_made_for_the_names_that_are_given) {
    const auto text = tls_certificate::make_self_signed(all_names, std::time(nullptr));
    ASSERT_TRUE(text) << text.reason();
    const auto [certificate, key] = parsed(*text);
    ASSERT_TRUE(certificate && key);
    EXPECT_EQ(X509_check_host(certificate.get(), "board.example", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_host(certificate.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(certificate.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(certificate.get(), "::1", 0), 1);
    EXPECT_NE(X509_check_host(certificate.get(), "other.example", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_verify(certificate.get(), key.get()), 1);
    EXPECT_EQ(X509_check_private_key(certificate.get(), key.get()), 1);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 256);
    EXPECT_EQ(EVP_PKEY_get_base_id(key.get()), EVP_PKEY_EC);
}

TEST(tls_certificate, is_made_as_a_server_s_own) {
    const auto [certificate, key] =
        parsed(*tls_certificate::make_self_signed(all_names, year * 50));
    EXPECT_EQ(X509_check_ca(certificate.get()), 0);
    EXPECT_EQ(X509_check_purpose(certificate.get(), X509_PURPOSE_SSL_SERVER, 0), 1);
    EXPECT_EQ(X509_check_purpose(certificate.get(), X509_PURPOSE_SSL_CLIENT, 0), 0);
    std::tm start{};
    std::tm end{};
    ASN1_TIME_to_tm(X509_get0_notBefore(certificate.get()), &start);
    ASN1_TIME_to_tm(X509_get0_notAfter(certificate.get()), &end);
    EXPECT_EQ(timegm(&start), year * 50 - 3600);
    EXPECT_EQ(timegm(&end), year * 50 - 3600 + 825 * 86400);
}

TEST(tls_certificate, is_made_with_a_new_key_and_number_each_time) {
    const auto one = parsed(*tls_certificate::make_self_signed(all_names, 0));
    const auto other = parsed(*tls_certificate::make_self_signed(all_names, 0));
    EXPECT_NE(EVP_PKEY_eq(one.key.get(), other.key.get()), 1);
    EXPECT_NE(ASN1_INTEGER_cmp(X509_get_serialNumber(one.certificate.get()),
                               X509_get_serialNumber(other.certificate.get())),
              0);
}

TEST(tls_certificate, cannot_be_made_for_names_that_are_none) {
    EXPECT_FALSE(tls_certificate::make_self_signed({}, 0));
}

TEST_F(tls_certificate_files, are_written_for_their_owner_alone_and_kept) {
    const auto first = tls_certificate::load_or_make(path("c.pem"), all_names, std::time(nullptr));
    ASSERT_TRUE(first) << first.reason();
    const std::string text = test::read_file(path("c.pem"));
    struct stat found {};
    ASSERT_EQ(stat(path("c.pem").c_str(), &found), 0);
    EXPECT_EQ(found.st_mode & 0777U, 0600U);
    ASSERT_TRUE(tls_certificate::load_or_make(path("c.pem"), all_names, std::time(nullptr)));
    EXPECT_EQ(test::read_file(path("c.pem")), text);
    EXPECT_GT((*first)->expiry(), std::time(nullptr) + 2 * year);
}

TEST_F(tls_certificate_files, are_replaced_before_they_expire) {
    const std::string old = made(std::time(nullptr) - 800 * 86400);
    test::write_file(path("c.pem"), old);
    const auto loaded = tls_certificate::load_or_make(path("c.pem"), all_names, std::time(nullptr));
    ASSERT_TRUE(loaded);
    EXPECT_NE(test::read_file(path("c.pem")), old);
    EXPECT_GT((*loaded)->expiry(), std::time(nullptr) + year);
}

TEST_F(tls_certificate_files, expire_at_the_right_time_also_after_2038) {
    constexpr std::time_t some_time_of_2040 = 2'220'000'000;
    test::write_file(path("c.pem"), made(some_time_of_2040));
    const auto loaded = tls_certificate::load(path("c.pem"), path("c.pem"));
    ASSERT_TRUE(loaded) << loaded.reason();
    EXPECT_EQ((*loaded)->expiry(), some_time_of_2040 - 3600 + 825 * 86400);
}

TEST_F(tls_certificate_files, are_not_replaced_when_they_are_broken) {
    test::write_file(path("c.pem"), "broken");
    EXPECT_FALSE(tls_certificate::load_or_make(path("c.pem"), all_names, std::time(nullptr)));
    EXPECT_EQ(test::read_file(path("c.pem")), "broken");
}

TEST_F(tls_certificate_files, cannot_be_made_in_a_missing_folder) {
    const auto made =
        tls_certificate::load_or_make(path("missing/c.pem"), all_names, std::time(nullptr));
    EXPECT_FALSE(made);
    EXPECT_NE(made.reason().find("missing"), std::string::npos);
}

TEST_F(tls_certificate_files, may_be_two) {
    const std::string text = made();
    const std::size_t end = text.find("-----BEGIN PRIVATE KEY-----");
    test::write_file(path("c.pem"), text.substr(0, end));
    test::write_file(path("k.pem"), text.substr(end));
    EXPECT_TRUE(tls_certificate::load(path("c.pem"), path("k.pem")));
    EXPECT_FALSE(tls_certificate::load(path("c.pem"), path("c.pem")));
    EXPECT_FALSE(tls_certificate::load(path("k.pem"), path("k.pem")));
    EXPECT_FALSE(tls_certificate::load(path("c.pem"), path("none.pem")));
    test::write_file(path("other.pem"), made());
    const auto mixed = tls_certificate::load(path("c.pem"), path("other.pem"));
    EXPECT_FALSE(mixed);
    EXPECT_NE(mixed.reason().find("key"), std::string::npos) << mixed.reason();
}

TEST_F(tls_certificate_files, are_refused_when_cut_or_changed) {
    const std::string text = made();
    for (std::size_t length = 0; length < text.size() - 30; length += 13) {
        test::write_file(path("c.pem"), text.substr(0, length));
        EXPECT_FALSE(tls_certificate::load(path("c.pem"), path("c.pem"))) << length;
    }
}

TEST_F(tls_certificate_files, with_a_passphrase_are_refused_without_a_question) {
    const std::string text = made();
    const auto objects = parsed(text);
    const std::shared_ptr<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    unsigned char passphrase[] = "secret";
    ASSERT_EQ(PEM_write_bio_PrivateKey(out.get(), objects.key.get(), EVP_aes_128_cbc(), passphrase,
                                       6, nullptr, nullptr),
              1);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out.get(), &bytes);
    test::write_file(path("k.pem"), std::string(bytes, static_cast<std::size_t>(size)));
    test::write_file(path("c.pem"), text);
    EXPECT_FALSE(tls_certificate::load(path("c.pem"), path("k.pem")));
}

TEST_F(tls_certificate_files, may_contain_the_issuers) {
    test::write_file(path("c.pem"), made() + made() + made());
    const auto loaded = tls_certificate::load(path("c.pem"), path("c.pem"));
    ASSERT_TRUE(loaded);
    const std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    ASSERT_TRUE((*loaded)->install(*context));
    STACK_OF(X509)* issuers = nullptr;
    SSL_CTX_get_extra_chain_certs(context.get(), &issuers);
    EXPECT_EQ(sk_X509_num(issuers), 2);
    EXPECT_EQ(ERR_peek_error(), 0U);
}

}  // namespace
