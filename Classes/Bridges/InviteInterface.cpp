/*
 * Hands share requests to static Java methods, one for each way of sharing. The texts are passed
 * on unchanged and nothing comes back, so a caller cannot learn from here whether anything was
 * sent.
 */
#include "Bridges/InviteInterface.h"

#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/InviteInterface";
// The three strings are subject, body and recipient, in that order. They share one type, so the
// JNI signature does not reveal a swapped pair.
constexpr engine::JniMethod kInitiateEmail{kClass, "initiateEmail",
                                           "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
constexpr engine::JniMethod kShareWhatsApp{kClass, "shareWhatsApp", "(Ljava/lang/String;Ljava/lang/String;)V"};
constexpr engine::JniMethod kShareViaOthers{kClass, "shareViaOthers", "(Ljava/lang/String;Ljava/lang/String;)V"};
constexpr engine::JniMethod kShareScreenshot{kClass, "shareScreenshot", "(Ljava/lang/String;Ljava/lang/String;)V"};
}  // namespace

void InviteInterface::initiateEmail(const std::string& subject, const std::string& body,
                                    const std::string& recipient) {
    engine::JniHelper::callStaticVoidMethod(kInitiateEmail, subject, body, recipient);
}

void InviteInterface::shareWhatsApp(const std::string& message, const std::string& link) {
    engine::JniHelper::callStaticVoidMethod(kShareWhatsApp, message, link);
}

void InviteInterface::shareViaOthers(const std::string& message, const std::string& link) {
    engine::JniHelper::callStaticVoidMethod(kShareViaOthers, message, link);
}

// The path comes first and the text second, whereas the two methods above start with the message.
void InviteInterface::shareScreenshot(const std::string& path, const std::string& text) {
    engine::JniHelper::callStaticVoidMethod(kShareScreenshot, path, text);
}
