/*
 * Runs the Facebook login across the Java border and hands its result to the profile code. login
 * raises the in-progress flag and asks the host, which answers through the callbacks below; these
 * move their work to the UI thread. A profile passes through createPersonalizedLoginData,
 * setLoginInfo and postLoginData in that order, because postLoginData reads the stored record.
 * Failure is published as one and the same event, whether nativeOnSuccessfulLogin reports it or
 * the record carries the error flag.
 */
#include "Bridges/FacebookInterface.h"

#include <utility>

#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Profile/UserController.h"
#include "engine/base/UIThread.h"
#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/FacebookInterface";
constexpr engine::JniMethod kOpenActiveSession{kClass, "openActiveSession", "(Z)Z"};
constexpr engine::JniMethod kLogOut{kClass, "logOut", "()V"};
constexpr engine::JniMethod kLogEvent{kClass, "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V"};
}  // namespace

// The flag stays set even when this returns false, and handling the login result does not clear it
// either. It falls only through setRequestInProgress(false), which the host can reach with
// nativeSetRequestInProgress.
bool FacebookInterface::login(bool flag) {
    _requestInProgress = true;
    return engine::JniHelper::callStaticBooleanMethod(kOpenActiveSession, flag);
}

void FacebookInterface::logout() {
    // The identity goes first, so it is gone even when the host cannot log out.
    UserLocalStorage* store = UserLocalStorage::getInstance();
    store->setSnid(0);
    store->setSnuid("");
    store->setName("");
    store->setDisplayName("");
    store->setEmail("");
    store->setProfilePic("");
    store->setPid("");
    store->markConnected(false);
    engine::JniHelper::callStaticVoidMethod(kLogOut);
}

void FacebookInterface::logEvent(const std::string& name, const std::string& value) {
    engine::JniHelper::callStaticVoidMethod(kLogEvent, name, value);
}

// Most parameters are strings, so the compiler cannot catch a swapped pair. Here email comes
// before profilePic, while the assignments below set them the other way round; go by the names,
// not the position.
engine::RefPtr<LoginData> FacebookInterface::createPersonalizedLoginData(
    bool error, int snid, const std::string& accessToken, const std::string& firstName, const std::string& lastName,
    const std::string& snuid, const std::string& extra, const std::string& email, const std::string& profilePic) {
    engine::RefPtr<LoginData> data(LoginData::create());
    // A null record is passed on as it is: setLoginInfo stores it, and postLoginData then treats
    // it as a failed login.
    if (!data) return data;
    data->error = error;
    data->snid = snid;
    data->accessToken = accessToken;
    data->firstName = firstName;
    data->lastName = lastName;
    data->snuid = snuid;
    data->extra = extra;
    data->profilePic = profilePic;
    data->email = email;
    return data;
}

void FacebookInterface::postLoginData(float) {
    if (!_loginData || _loginData->error) {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_FACEBOOK_LOGIN_FAILED, engine::Value::Null);
        return;
    }
    // Held while the profile code runs, whatever a listener does to this bridge's record.
    engine::RefPtr<LoginData> data = _loginData;
    UserController::sharedController()->onFacebookConnect(data.get());
}

extern "C" {
JNIEXPORT void JNICALL Java_org_hostshell_app_FacebookInterface_nativeOnSuccessfulLogin(JNIEnv*, jobject,
                                                                                        jboolean success) {
    if (success != JNI_FALSE) return;  // the profile follows through nativeSetPersonalizedFBData
    engine::runOnUIThread([] {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_FACEBOOK_LOGIN_FAILED, engine::Value::Null);
    });
}

JNIEXPORT void JNICALL Java_org_hostshell_app_FacebookInterface_nativeSetRequestInProgress(JNIEnv*, jobject,
                                                                                           jboolean inProgress) {
    const bool flag = inProgress != JNI_FALSE;
    engine::runOnUIThread([flag] { FacebookInterface::getInstance()->setRequestInProgress(flag); });
}

JNIEXPORT void JNICALL Java_org_hostshell_app_FacebookInterface_nativeSetPersonalizedFBData(
    JNIEnv* env, jobject, jboolean error, jint snid, jstring accessToken, jstring firstName, jstring lastName,
    jstring snuid, jstring extra, jstring email, jstring, jstring profilePic) {
    using engine::JniHelper;
    // The braces below fill the members by position, so both orders must stay in step: error and
    // snid, then the seven strings from accessToken to profilePic. The unnamed jstring between
    // email and profilePic in the parameter list has no member here.
    struct Profile {
        bool error;
        int snid;
        std::string accessToken, firstName, lastName, snuid, extra, email, profilePic;
    };
    // Copies made here: the Java strings are only valid during this call.
    Profile p{error != JNI_FALSE,
              static_cast<int>(snid),
              JniHelper::jstring2string(env, accessToken),
              JniHelper::jstring2string(env, firstName),
              JniHelper::jstring2string(env, lastName),
              JniHelper::jstring2string(env, snuid),
              JniHelper::jstring2string(env, extra),
              JniHelper::jstring2string(env, email),
              JniHelper::jstring2string(env, profilePic)};
    // The lambda takes over the copied strings, so nothing in it depends on env or on the Java
    // references once this native call has returned.
    engine::runOnUIThread([p = std::move(p)] {
        FacebookInterface* facebook = FacebookInterface::getInstance();
        // The new record has to be stored before posting. With the two steps swapped,
        // postLoginData would act on the previous login, or report a failure when there was none.
        facebook->setLoginInfo(facebook->createPersonalizedLoginData(p.error, p.snid, p.accessToken, p.firstName,
                                                                     p.lastName, p.snuid, p.extra, p.email,
                                                                     p.profilePic));
        facebook->postLoginData(0.f);
    });
}
}
