/*
 * Holds the app's name, version and package identifier as plain strings that start from built-in
 * defaults and can be replaced through the setters; the getters return copies, so a later change
 * does not reach strings already handed out.
 */
#pragma once
#include <string>

#include "engine/core/platform/AppInfo.h"

namespace eng {

// App identity with set answers.
class FixedAppInfo final : public AppInfo {
public:
    std::string ProductName() const override { return productName_; }
    std::string Version() const override { return version_; }
    std::string PackageIdentifier() const override { return packageIdentifier_; }

    void SetProductName(std::string name) { productName_ = std::move(name); }
    void SetVersion(std::string version) { version_ = std::move(version); }
    void SetPackageIdentifier(std::string id) { packageIdentifier_ = std::move(id); }

private:
    std::string productName_ = "Aisle Dash";
#ifdef AISLE_VERSION
    // The build must define AISLE_VERSION as a quoted string, since it initialises the member
    // directly.
    std::string version_ = AISLE_VERSION;
#else
    std::string version_ = "0.0.0";
#endif
    std::string packageIdentifier_ = "com.aisledash.game";
};

}  // namespace eng
