// A secret key for an outside service. Holds the text privately and never prints it: messages use
// describe(). Reading the key itself is for the transport only. A plain value; any thread.
#pragma once

#include <string>
#include <string_view>

namespace pf::services {

class SdkKey {
public:
    SdkKey() = default;
    explicit SdkKey(std::string secret) : secret_(std::move(secret)) {}

    bool empty() const { return secret_.empty(); }
    // 32 upper-case letters and digits, the form the attribution service issues.
    bool well_formed() const;
    // Safe to show: "no key", or the length only ("a 32-character key").
    std::string describe() const;
    // The secret, for the service connection only; never log or show it.
    std::string_view reveal() const { return secret_; }

    friend bool operator==(const SdkKey&, const SdkKey&) = default;

private:
    std::string secret_;
};

}  // namespace pf::services
