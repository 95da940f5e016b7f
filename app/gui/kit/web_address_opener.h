#pragma once
// Opening a web address in the user's browser, behind an interface so tests record instead of opening. Only http
// and https addresses with a host are ever opened: a text that arrives from outside cannot start another handler
// (file:, custom schemes) through here.
#include <QUrl>

namespace quillo {

bool isOpenableWebAddress(const QUrl& url);

class WebAddressOpener {
public:
    virtual ~WebAddressOpener() = default;
    // False, and nothing opened, for anything but an http or https address.
    virtual bool open(const QUrl& url) = 0;
};

class DesktopWebAddressOpener final : public WebAddressOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace quillo
