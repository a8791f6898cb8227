// Every call into the host against the recording host classes in the embedded JVM: class,
// method, arguments and result; the defaults and log lines when the classes are missing; a
// throwing host; texts outside the BMP both ways.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../BridgeTestSupport.h"
#include "Bridges/AdsInterface.h"
#include "Bridges/AlertViewInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Bridges/FlurryInterface.h"
#include "Bridges/GameServiceInterface.h"
#include "Bridges/InviteInterface.h"
#include "Bridges/NotificationInterface.h"
#include "Core/UserLocalStorage.h"
#include "engine/base/Log.h"
#include "support/jvm/HostJvm.h"

namespace {

// Shared start of most class names below. The Flurry events and the removal of a notification go
// to classes in other packages, so their rows spell out the full name.
const std::string kApp = "org/hostshell/app/";

// One row per bridge call. The same table serves two tests, one with the host classes answering
// and one with them missing, which is why it holds two expected results.
struct HostCase {
    const char* what;
    // Wrapping each call in a function that returns text lets void, bool, int and string calls
    // share one table and one comparison.
    std::function<std::string()> call;  // the result as text ("" for none)
    // Written as class.method(first|second), with the arguments joined by '|'. An empty last
    // argument still leaves its bar, as in "...|2|)".
    std::string recorded;               // with the answers below
    std::string result;
    std::string missingResult;          // with the host classes missing
    // True demands the log line that names the missing class and method; false demands no log line
    // at all.
    bool logsWhenMissing;               // the typed calls name what they missed
};

// Gives booleans the spelling that the answers and the recorded arguments use.
std::string text(bool b) {
    return b ? "true" : "false";
}

// The helper lambdas fetch each bridge when a row is called, not when the table is built, so rows
// work on the instances made after the fixture's resets. The rows copy the helpers with [=]
// because the table outlives this function; references to them would dangle.
std::vector<HostCase> hostCases() {
    auto ads = [] { return AdsInterface::getInstance(); };
    auto alert = [] { return AlertViewInterface::getInstance(); };
    auto device = [] { return DeviceInfoInterface::getInstance(); };
    auto facebook = [] { return FacebookInterface::getInstance(); };
    auto games = [] { return GameServiceInterface::getInstance(); };
    auto invite = [] { return InviteInterface::getInstance(); };
    auto notes = [] { return NotificationInterface::getInstance(); };
    // A new row also needs its answer in answerEverything if it returns something, and a higher
    // count in the first test. Method names are spelled as the host spells them,
    // "isSuccessfullyIntialised" included, since lookup is by exact name. That method is also
    // passed a false which the bridge adds on its own.
    return {
        {"playAd", [=] { ads()->playAd("vungle", true); return std::string(); },
         kApp + "AdsInterface.playAd(vungle|true)", "", "", false},
        {"isInitSuccess", [=] { return text(ads()->isInitSuccess()); },
         kApp + "AdsInterface.isSuccessfullyIntialised(false)", "true", "false", false},
        {"showInterstitialAd", [=] { ads()->showInterstitialAd(); return std::string(); },
         kApp + "AdsInterface.showInterstitialAd()", "", "", true},
        {"toggleBannerAd", [=] { ads()->toggleBannerAd(false); return std::string(); },
         kApp + "AdsInterface.toggleBannerAd(false)", "", "", true},
        {"dialogAlert",
         [=] {
             // Texts with spaces are used so that a change to any of the five, or to their order,
             // shows in the recorded line.
             alert()->dialogAlert("fbAlert", "Login with Facebook", "Save your progress", "LOGIN USING FACEBOOK",
                                  "CONTINUE AS GUEST");
             return std::string();
         },
         kApp + "AlertViewInterface.showDialog(fbAlert|Login with Facebook|Save your progress|LOGIN USING "
                "FACEBOOK|CONTINUE AS GUEST)",
         "", "", false},
        {"showNetworkError", [=] { alert()->showNetworkError(); return std::string(); },
         kApp + "AlertViewInterface.showNetworkError()", "", "", false},
        {"hideNetworkError", [=] { alert()->hideNetworkError(); return std::string(); },
         kApp + "AlertViewInterface.hideNetworkError()", "", "", false},
        {"vibrate", [=] { alert()->vibrate(600); return std::string(); },
         kApp + "AlertViewInterface.vibrate(600)", "", "", false},
        {"getUniqueDeviceId", [=] { return device()->getUniqueDeviceId(); },
         kApp + "DeviceInfoInterface.getUniqueDeviceId()", "dev-77", "", false},
        {"isConnected", [=] { return text(device()->isConnected()); },
         kApp + "DeviceInfoInterface.isConnected()", "true", "false", true},
        {"getBuildVersion", [=] { return std::to_string(device()->getBuildVersion()); },
         kApp + "DeviceInfoInterface.getBuildVersion()", "24", "0", true},
        {"getChargingStatus", [=] { return device()->getChargingStatus(); },
         kApp + "DeviceInfoInterface.chargingStatus()", "charging", "", true},
        {"getCurrencyCode", [=] { return device()->getCurrencyCode(); },
         kApp + "DeviceInfoInterface.getCurrencyCode()", "INR", "", true},
        {"login", [=] { return text(facebook()->login(false)); },
         kApp + "FacebookInterface.openActiveSession(false)", "true", "false", false},
        {"logout", [=] { facebook()->logout(); return std::string(); },
         kApp + "FacebookInterface.logOut()", "", "", false},
        {"facebook logEvent", [=] { facebook()->logEvent("n", "v"); return std::string(); },
         kApp + "FacebookInterface.logEvent(n|v)", "", "", false},
        {"flurry logEvent", [] { FlurryInterface::getInstance()->logEvent("n", "v"); return std::string(); },
         "com/pennwickstudio/harbor/kite/one/FlurryInterface.logEvent(n|v)", "", "", false},
        {"games isLoggedIn", [=] { return text(games()->isLoggedIn()); },
         kApp + "GameServiceInterface.isLoggedIn()", "true", "false", false},
        {"games login", [=] { games()->login(true); return std::string(); },
         kApp + "GameServiceInterface.login(true)", "", "", false},
        {"games logout", [=] { games()->logout(); return std::string(); },
         kApp + "GameServiceInterface.logout()", "", "", false},
        {"showAchievements", [=] { games()->showAchievements(); return std::string(); },
         kApp + "GameServiceInterface.showGPlayAchievements()", "", "", false},
        {"unlockAchievement", [=] { games()->unlockAchievement("CgkI-2"); return std::string(); },
         kApp + "GameServiceInterface.unlockAchievement(CgkI-2)", "", "", false},
        {"initiateEmail",
         [=] { invite()->initiateEmail("Contact Us", "User ID - P42", "help@example.org"); return std::string(); },
         kApp + "InviteInterface.initiateEmail(Contact Us|User ID - P42|help@example.org)", "", "", false},
        {"shareWhatsApp", [=] { invite()->shareWhatsApp("Join me", "https://l.example.org/AB12"); return std::string(); },
         kApp + "InviteInterface.shareWhatsApp(Join me|https://l.example.org/AB12)", "", "", false},
        {"shareViaOthers", [=] { invite()->shareViaOthers("Join me", "https://l.example.org/AB12"); return std::string(); },
         kApp + "InviteInterface.shareViaOthers(Join me|https://l.example.org/AB12)", "", "", false},
        {"shareScreenshot", [=] { invite()->shareScreenshot("/data/shot.png", "I won"); return std::string(); },
         kApp + "InviteInterface.shareScreenshot(/data/shot.png|I won)", "", "", false},
        {"queueLocalNotification",
         [=] { notes()->queueLocalNotification(3600, 1, 3600, "Ludo Vandrel.", "Come back", "2", ""); return std::string(); },
         kApp + "NotificationInterface.queueLocalNotif(3600|1|3600|Ludo Vandrel.|Come back|2|)", "", "", false},
        {"removeLocalNotification", [=] { notes()->removeLocalNotification(5); return std::string(); },
         "com/orchardplay/gala/NotifInterface.removeLocalNotif(5)", "", "", false},
    };
}

// The device bridge keeps the build version and the Facebook bridge its request flag, so both
// start anew in each test.
class HostCalls : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        HostJvmTest::SetUp();
        Singleton<DeviceInfoInterface>::reset();
        Singleton<FacebookInterface>::reset();
    }
    void TearDown() override {
        // A build version of 24 learned here would otherwise stay with the bridge for whichever
        // suite runs next, and that version decides, for example, which audio player is used.
        Singleton<DeviceInfoInterface>::reset();
        HostJvmTest::TearDown();
    }
    // An answer is stored under class.method without arguments, as text, and comes back in the
    // type the Java method returns: "true" as a boolean, "24" as an int. The values differ from
    // the defaults, so a call that never got its answer is noticed.
    static void answerEverything() {
        setAnswer(kApp + "AdsInterface.isSuccessfullyIntialised", "true");
        setAnswer(kApp + "DeviceInfoInterface.getUniqueDeviceId", "dev-77");
        setAnswer(kApp + "DeviceInfoInterface.isConnected", "true");
        setAnswer(kApp + "DeviceInfoInterface.getBuildVersion", "24");
        setAnswer(kApp + "DeviceInfoInterface.chargingStatus", "charging");
        setAnswer(kApp + "DeviceInfoInterface.getCurrencyCode", "INR");
        setAnswer(kApp + "FacebookInterface.openActiveSession", "true");
        setAnswer(kApp + "GameServiceInterface.isLoggedIn", "true");
    }
    bridges_test::FreshStore store;
};

// The device id and the build version are remembered once answered, so each row is called a single
// time on a fresh fixture; a repeated row for either would record nothing.
TEST_F(HostCalls, EveryOperationReachesItsJavaMethodWithItsArguments) {
    answerEverything();
    const std::vector<HostCase> cases = hostCases();
    // Catches a row dropped by accident, which the loop below would pass over in silence.
    EXPECT_EQ(cases.size(), 28u);
    for (const HostCase& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.what;
        // hostCalls() returns the lines recorded so far and empties the record. Comparing the
        // whole text therefore also proves that the row made exactly one host call.
        EXPECT_EQ(hostCalls(), c.recorded) << c.what;
    }
}

// Uses the same rows with the classes hidden. No call may fail loudly: each gives its default, and
// whether a line is logged depends on the kind of call behind it.
TEST_F(HostCalls, MissingHostClassesGiveEachDefaultAndTheTypedCallsSaySo) {
    ASSERT_TRUE(test_support::setHostClassesPresent(false));
    for (const HostCase& c : hostCases()) {
        // A new capture per row, so that a line logged by one call is not credited to the next.
        engine::LogCapture capture;
        EXPECT_EQ(c.call(), c.missingResult) << c.what;
        if (c.logsWhenMissing) {
            // "org/hostshell/app/X.m(...)" -> class and method, as the line names them.
            const std::string head = c.recorded.substr(0, c.recorded.find('('));
            const std::string cls = head.substr(0, head.rfind('.'));
            const std::string method = head.substr(head.rfind('.') + 1);
            // The expected text stops before the signature itself, so the table need not list one
            // for each method.
            EXPECT_TRUE(capture.contains("failed to find static method: class " + cls + ", method " + method +
                                         ", signature "))
                << c.what;
        } else {
            EXPECT_TRUE(capture.lines().empty()) << c.what;
        }
    }
    ASSERT_TRUE(test_support::setHostClassesPresent(true));
    EXPECT_EQ(hostCalls(), "");  // nothing reached the host
}

// 0 stands for "not known yet" and is not kept, so a host that answers late is still heard. The
// first other value stays for the life of the bridge.
TEST_F(HostCalls, BuildVersionIsKeptFromTheFirstNonZeroAnswer) {
    DeviceInfoInterface* device = DeviceInfoInterface::getInstance();
    const std::string asked = kApp + "DeviceInfoInterface.getBuildVersion()";
    EXPECT_EQ(device->getBuildVersion(), 0);
    EXPECT_EQ(device->getBuildVersion(), 0);
    EXPECT_EQ(hostCalls(), asked + "\n" + asked);  // 0 is asked again every time
    setAnswer(kApp + "DeviceInfoInterface.getBuildVersion", "24");
    EXPECT_EQ(device->getBuildVersion(), 24);
    setAnswer(kApp + "DeviceInfoInterface.getBuildVersion", "30");
    EXPECT_EQ(device->getBuildVersion(), 24);
    // Two calls since the last look but only one request: the second was answered with the kept 24
    // although the host would now say 30.
    EXPECT_EQ(hostCalls(), asked);
}

// An id counts as found only once it is not empty. From then on the stored copy is used and the
// host's opinion no longer matters, which keeps the id stable.
TEST_F(HostCalls, DeviceIdIsAskedOnlyUntilOneIsStored) {
    const std::string asked = kApp + "DeviceInfoInterface.getUniqueDeviceId()";
    const std::string key = kApp + "DeviceInfoInterface.getUniqueDeviceId";
    DeviceInfoInterface* device = DeviceInfoInterface::getInstance();
    // A null string from Java must read as "" and must not be stored, or the real id would not be
    // asked for later.
    setNullAnswer(key);  // the host has none yet
    EXPECT_EQ(device->getUniqueDeviceId(), "");
    EXPECT_EQ(UserLocalStorage::getInstance()->getDeviceIdentifier(), "");
    setAnswer(key, "dev-9");
    EXPECT_EQ(device->getUniqueDeviceId(), "dev-9");
    // Both calls reached the host, since the first one brought nothing to store.
    EXPECT_EQ(hostCalls(), asked + "\n" + asked);
    EXPECT_EQ(UserLocalStorage::getInstance()->getDeviceIdentifier(), "dev-9");
    setAnswer(key, "dev-other");
    EXPECT_EQ(device->getUniqueDeviceId(), "dev-9");
    // The record was emptied by the check above, so "" shows that this third call stayed on the
    // game's side.
    EXPECT_EQ(hostCalls(), "");
}

// The limit lies between 0 and 1: 0 and -5 are dropped, 1 and 86400 are sent. The bridge itself
// makes this decision, since the host would have recorded the call.
TEST_F(HostCalls, NotificationsWithADelayBelowOneSecondStayHere) {
    struct Case {
        int delay;
        bool queued;
    };
    for (const Case& c : {Case{0, false}, Case{-5, false}, Case{1, true}, Case{86400, true}}) {
        NotificationInterface::getInstance()->queueLocalNotification(7, 0, c.delay, "t", "m", "0", "");
        // Reading the record empties it, so a line from one case cannot make the next one look
        // queued.
        EXPECT_EQ(!hostCalls().empty(), c.queued) << c.delay;
    }
}

// Clearing the stored identity must not depend on the host's part of the logout, or a player could
// stay half logged in when the Java class cannot be found.
TEST_F(HostCalls, LogoutClearsTheIdentityEvenWhenTheHostCannotLogOut) {
    UserLocalStorage::getInstance()->setPid("P42");
    UserLocalStorage::getInstance()->setSnuid("778899");
    UserLocalStorage::getInstance()->markConnected(true);
    // Hidden only after the identity is stored; both the logout and the login below then run with
    // a VM but without their Java class.
    ASSERT_TRUE(test_support::setHostClassesPresent(false));
    FacebookInterface::getInstance()->logout();
    EXPECT_EQ(UserLocalStorage::getInstance()->getPid(), "");
    EXPECT_EQ(UserLocalStorage::getInstance()->getSnuid(), "");
    EXPECT_FALSE(UserLocalStorage::getInstance()->isGameCentreEnabled());
    // The request is marked before the host is asked, also without a host.
    EXPECT_FALSE(FacebookInterface::getInstance()->login(false));
    EXPECT_TRUE(FacebookInterface::getInstance()->isRequestInProgress());
}

// A Java exception left pending makes further JNI calls invalid, so the bridge side has to clear
// it, log it and return the default. Both rounds make the same four calls: the first meets the
// exceptions, the second must work normally.
TEST_F(HostCalls, AThrowingHostMethodGivesTheDefaultAndTheNextCallWorks) {
    answerEverything();
    const std::vector<std::string> throwing = {
        kApp + "AdsInterface.isSuccessfullyIntialised", kApp + "DeviceInfoInterface.getUniqueDeviceId",
        kApp + "DeviceInfoInterface.getBuildVersion", kApp + "NotificationInterface.queueLocalNotif"};
    // Each key throws for one call only, so the second round gets the answers set above without
    // any further setup.
    for (const std::string& key : throwing) throwOnce(key);
    {
        engine::LogCapture capture;
        EXPECT_FALSE(AdsInterface::getInstance()->isInitSuccess());
        // The empty result of the failed call is not stored as the device id, and the 0 below is
        // not kept as the build version. Otherwise the second round would not see "dev-77" and 24.
        EXPECT_EQ(DeviceInfoInterface::getInstance()->getUniqueDeviceId(), "");
        EXPECT_EQ(DeviceInfoInterface::getInstance()->getBuildVersion(), 0);
        // The delay of 5 matters: below 1 the bridge would return early and the exception would
        // not be met.
        NotificationInterface::getInstance()->queueLocalNotification(1, 0, 5, "t", "m", "0", "");
        // The exception's message reaches the log. It is checked for a call with a result and for
        // one without.
        EXPECT_TRUE(capture.contains("asked to throw in " + throwing[0]));
        EXPECT_TRUE(capture.contains("asked to throw in " + throwing[3]));
    }
    // No exception is left pending: the next calls reach the host and answer.
    EXPECT_TRUE(AdsInterface::getInstance()->isInitSuccess());
    EXPECT_EQ(DeviceInfoInterface::getInstance()->getUniqueDeviceId(), "dev-77");
    EXPECT_EQ(DeviceInfoInterface::getInstance()->getBuildVersion(), 24);
    // Throws away the lines recorded up to here, so that the last check sees the final
    // notification alone.
    hostCalls();
    NotificationInterface::getInstance()->queueLocalNotification(1, 0, 5, "t", "m", "0", "");
    EXPECT_EQ(hostCalls(), kApp + "NotificationInterface.queueLocalNotif(1|0|5|t|m|0|)");
}

// Text has to be converted in both directions, because Java holds UTF-16 and JNI's own byte form
// differs from standard UTF-8 for characters above U+FFFF.
TEST_F(HostCalls, TextsOutsideTheBmpCrossIntactBothWays) {
    // U+1F3B2 (a die) and U+20BB7 in a notification reach Java as two code points, not as
    // four surrogate halves or mangled bytes.
    NotificationInterface::getInstance()->queueLocalNotification(0, 0, 60, "Ludo Vandrel.",
                                                                 "\xF0\x9F\x8E\xB2 Roll \xF0\xA0\xAE\xB7", "1", "");
    // Arguments are numbered from 0, so 4 is the message, after the id, the second number, the
    // delay and the title. The list is in hex: the die, a space, "Roll", a space and the last
    // character, eight code points in all. Surrogate halves would give ten.
    EXPECT_EQ(lastArgCodePoints(4), "1f3b2 20 52 6f 6c 6c 20 20bb7");
    // A device id the host builds with a non-BMP character comes back as valid UTF-8.
    setAnswerCodePoints(kApp + "DeviceInfoInterface.getUniqueDeviceId", "1f600 2d 41 e9");
    // The hyphen also ends the \x80 escape. If 'A' followed directly, it would be read as another
    // hex digit.
    EXPECT_EQ(DeviceInfoInterface::getInstance()->getUniqueDeviceId(), "\xF0\x9F\x98\x80-A\xC3\xA9");
}

}  // namespace
