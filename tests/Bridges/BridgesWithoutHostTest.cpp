// The bridges with no Java VM at all (a desktop run): every call gives its default, and what the
// bridges keep on the game's side still happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "Bridges/AdsInterface.h"
#include "Bridges/AlertViewInterface.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Bridges/FlurryInterface.h"
#include "Bridges/GameServiceInterface.h"
#include "Bridges/InviteInterface.h"
#include "Bridges/NotificationInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Shell/CrashlyticsContext.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/UserDefault.h"

namespace {

// Lines handed to keepBreadcrumb during a test. The hook is a plain function pointer and cannot
// capture, so what it collects has to live at file scope, and TearDown empties it or one test's
// lines would show up in the next.
std::vector<std::string> breadcrumbs;
// Fits the log member of CrashlyticsContext. The text is copied into a string, so the pointer is
// needed only during the call.
void keepBreadcrumb(CrashlyticsContext*, const char* line) {
    breadcrumbs.emplace_back(line);
}

// Tests on this fixture start from an empty store and newly made device and Facebook bridges,
// since both bridges remember things between calls.
class BridgesWithoutHost : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body. With a VM present the calls might reach
        // Java, and the defaults checked below would prove nothing about a run without one.
        ASSERT_EQ(engine::JniHelper::getJavaVM(), nullptr);
        Singleton<DeviceInfoInterface>::reset();
        Singleton<FacebookInterface>::reset();
    }
    void TearDown() override {
        // The breadcrumb test points this global at a context on its own stack. Left in place, the
        // next breadcrumb would go through a dangling pointer.
        Globals::crashlytics_global_context = nullptr;
        breadcrumbs.clear();
    }
    // Being a member, it is built before SetUp runs and destroyed after TearDown. A device id left
    // in the store would be answered in place of the "" that the defaults test expects.
    bridges_test::FreshStore store;
};

// The void calls are checked only by coming back without a crash. Those with a result must give
// false, 0 or "", depending on their type.
TEST_F(BridgesWithoutHost, EveryCallGivesItsDefault) {
    AdsInterface::getInstance()->playAd("vungle", true);
    EXPECT_FALSE(AdsInterface::getInstance()->isInitSuccess());
    AdsInterface::getInstance()->showInterstitialAd();
    AdsInterface::getInstance()->toggleBannerAd(true);
    AlertViewInterface::getInstance()->dialogAlert("fbAlert", "t", "m", "p", "n");
    AlertViewInterface::getInstance()->showNetworkError();
    AlertViewInterface::getInstance()->hideNetworkError();
    AlertViewInterface::getInstance()->vibrate(600);
    AlertViewInterface::getInstance()->showRateUsDialog();
    DeviceInfoInterface* device = DeviceInfoInterface::getInstance();
    EXPECT_EQ(device->getUniqueDeviceId(), "");
    EXPECT_FALSE(device->isConnected());
    EXPECT_EQ(device->getBuildVersion(), 0);
    EXPECT_EQ(device->getChargingStatus(), "");
    EXPECT_EQ(device->getCurrencyCode(), "");
    EXPECT_FALSE(FacebookInterface::getInstance()->isLoggedIn());
    FacebookInterface::getInstance()->logEvent("a", "b");
    FlurryInterface::getInstance()->logEvent("a", "b");
    EXPECT_FALSE(GameServiceInterface::getInstance()->isLoggedIn());
    GameServiceInterface::getInstance()->login(true);
    GameServiceInterface::getInstance()->logout();
    GameServiceInterface::getInstance()->showAchievements();
    GameServiceInterface::getInstance()->unlockAchievement("k");
    InviteInterface::getInstance()->initiateEmail("Contact Us", "User ID - P1", "help@example.org");
    InviteInterface::getInstance()->shareWhatsApp("m", "l");
    InviteInterface::getInstance()->shareViaOthers("m", "l");
    InviteInterface::getInstance()->shareScreenshot("/tmp/s.png", "t");
    // The third argument is the delay in seconds. 60 gets past the check that drops delays below
    // one second, so the call goes as far as looking for the host; 0 would end earlier.
    NotificationInterface::getInstance()->queueLocalNotification(0, 0, 60, "t", "m", "0", "");
    NotificationInterface::getInstance()->removeLocalNotification(0);
    // Bridges are made once and kept.
    EXPECT_EQ(AdsInterface::getInstance(), AdsInterface::getInstance());
}

// With no host to ask, the bridge would answer "", so "dev-1" can only have come from the store.
TEST_F(BridgesWithoutHost, AStoredDeviceIdIsAnsweredWithoutTheHost) {
    UserLocalStorage::getInstance()->setDeviceIdentifier("dev-1");
    EXPECT_EQ(DeviceInfoInterface::getInstance()->getUniqueDeviceId(), "dev-1");
}

// Every identity field is filled first, so a field that logout leaves out would show its old value
// rather than an empty one.
TEST_F(BridgesWithoutHost, LoginMarksTheRequestAndLogoutClearsTheIdentityWithoutTheHost) {
    UserLocalStorage* local = UserLocalStorage::getInstance();
    local->setSnid(3);
    local->setSnuid("778899");
    local->setName("Asha Rao");
    local->setDisplayName("asha");
    local->setEmail("a@example.org");
    local->setProfilePic("https://pics.example.org/1");
    local->setPid("P42");
    local->markConnected(true);

    EXPECT_FALSE(FacebookInterface::getInstance()->isRequestInProgress());
    // The result is false because no host took the request, yet the flag is set before the host is
    // asked. Nothing lowers it here, as that is the job of a host callback; the reset in SetUp
    // keeps it out of the next test.
    EXPECT_FALSE(FacebookInterface::getInstance()->login(false));
    EXPECT_TRUE(FacebookInterface::getInstance()->isRequestInProgress());

    FacebookInterface::getInstance()->logout();
    EXPECT_EQ(local->getSnid(), 0);
    EXPECT_EQ(local->getSnuid(), "");
    EXPECT_EQ(local->getName(), "");
    EXPECT_EQ(local->getDisplayName(), "");
    EXPECT_EQ(local->getEmail(), "");
    // The picture address is stored apart from the user id it is usually made of.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(LS_KEY_GAME_CENTER_AVATAR, "unset"), "");
    EXPECT_EQ(local->getPid(), "");
    // Reads back what markConnected(true) switched on above, so logout must clear this flag along
    // with the texts.
    EXPECT_FALSE(local->isGameCentreEnabled());
    // Written through to the store: a fresh load sees the same.
    UserLocalStorage::reset();
    // After the reset this builds a new object from the store. Had logout cleared only the fields
    // in memory, "P42" would come back here.
    EXPECT_EQ(UserLocalStorage::getInstance()->getPid(), "");
    EXPECT_EQ(UserLocalStorage::getInstance()->getSnuid(), "");
}

// A line sent while the context pointer is null is dropped and not held back for later: "before"
// is missing from the result even though a context is installed right after it.
TEST_F(BridgesWithoutHost, BreadcrumbsReachTheCrashReporterOnlyOnceItIsLoaded) {
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("before");
    CrashlyticsContext context{};
    context.log = keepBreadcrumb;
    Globals::crashlytics_global_context = &context;
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("Lobby entered");
    // An empty line is passed on like any other, hence the second entry "".
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("");
    EXPECT_EQ(breadcrumbs, (std::vector<std::string>{"Lobby entered", ""}));
}

}  // namespace
