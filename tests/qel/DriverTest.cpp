// The output driver over a scripted device: start-up, pause and resume passed on every call, a device
// that will not open, voices on an inactive driver, the driver's and the voices' parameter ids.
#include "audio/qel/DriverOutput.h"
#include "tests/qel/CaptureDevice.h"
#include "tests/qel/QelFixture.h"

#include <vector>

using namespace qel;
using namespace qeltest;

// Adds nothing to QelTest; it gives the driver tests a suite name of their own.
class OutputDriver : public QelTest {};

TEST_F(OutputDriver, PassesEveryPauseAndResumeToTheDeviceAndMixesNothingWhileSuspended) {
    // Declared before the driver, which holds its address, so that it is still there when the
    // driver is destroyed.
    CaptureDevice device;
    QelPtr<DriverOutput> driver(QelNew<DriverOutput>(&device));
    ASSERT_TRUE(driver->IsActive());
    EXPECT_EQ(device.opens, 1);
    EXPECT_EQ(device.resumes, 1);
    EXPECT_FALSE(device.paused);
    EXPECT_EQ(driver->GetCallbackPeriod(), 1398);

    TrackParams t;
    t.numChannels = 1;
    t.samplingRate = 48000;
    t.bitsPerSample = 16;
    DriverSourceInterface* voice = driver->CreateDriverSource(&t, nullptr, 0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetBufferCount(), 3);
    // 4096 mono 16-bit samples are the 8192 bytes uploaded below. The constant non-zero value
    // makes any mixed frame differ from silence.
    std::vector<short> pcm(4096, 9000);
    voice->UploadData(pcm.data(), 8192);
    voice->Play();

    // The engine counts suspensions; the driver passes each one on.
    driver->Suspend();
    // The driver keeps no count: two suspensions reach the device as two pauses, and the single
    // resume below ends both.
    driver->Suspend();
    EXPECT_EQ(device.pauses, 2);
    EXPECT_TRUE(device.paused);
    const std::vector<short> quiet = device.Pull(kQelOutputFragmentFrames);
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), 0), static_cast<long>(quiet.size()));
    // Silence alone could also come from a muted voice; the unmoved offset shows that none of its
    // data was used up.
    EXPECT_EQ(voice->GetByteOffset(), 0);
    driver->Resume();
    // One resume came from start-up and one from the call above.
    EXPECT_EQ(device.resumes, 2);
    EXPECT_FALSE(driver->IsSuspended());
    EXPECT_NE(device.Pull(kQelOutputFragmentFrames)[0], 0);
    // The voice runs at the device's 48000 Hz, so one output frame uses one mono sample of 2
    // bytes.
    EXPECT_EQ(voice->GetByteOffset(), kQelOutputFragmentFrames * 2);

    driver->DestroyDriverSource(voice);
    EXPECT_EQ(driver->GetSourceCount(), 0);
    driver->Shutdown();
    EXPECT_EQ(device.closes, 1);
    EXPECT_FALSE(driver->IsActive());
    EXPECT_EQ(driver->CreateDriverSource(&t, nullptr, 0), nullptr);
    // A second shutdown does nothing: the close count stays at 1.
    driver->Shutdown();
    EXPECT_EQ(device.closes, 1);
}

TEST_F(OutputDriver, WithoutADeviceTheDriverIsInactiveAndMakesNoVoice) {
    TrackParams t;
    t.numChannels = 2;
    t.samplingRate = 22050;
    t.bitsPerSample = 16;
    const struct {
        const char* name;
        bool install;
        bool canOpen;
        const char* line;
    } cases[] = {
        {"the device refuses to open", true, false,
         "[QEL W2] Sound output device cannot be opened (scripted device refuses): the sound stays silent"},
        {"no device installed", false, true, "[QEL W2] No sound output device: the sound stays silent"},
    };
    for (const auto& c : cases) {
        ClearLog();
        CaptureDevice device;
        device.canOpen = c.canOpen;
        // The device is installed only while CreateDriver runs. Clearing it straight afterwards
        // keeps the global setting from pointing at a local that ends with this pass.
        QelSetOutputDevice(c.install ? &device : nullptr);
        DriverInterface* driver = CreateDriver();
        QelSetOutputDevice(nullptr);
        // A driver object is made even when there is no sound, so callers test IsActive rather
        // than the pointer.
        ASSERT_NE(driver, nullptr) << c.name;
        EXPECT_FALSE(static_cast<DriverOutput*>(driver)->IsActive()) << c.name;
        EXPECT_EQ(Logged(c.line), 1) << c.name;
        EXPECT_EQ(driver->CreateDriverSource(&t, nullptr, 0), nullptr) << c.name;
        driver->Suspend();
        driver->Resume();
        // The counters only go up, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(device.pauses + device.resumes + device.closes, 0) << c.name;
        DestroyDriver(driver);
    }
}

TEST_F(OutputDriver, ParameterIdsOutsideTheTablesAreRefusedWithALine) {
    CaptureDevice device;
    QelPtr<DriverOutput> driver(QelNew<DriverOutput>(&device));
    TrackParams t;
    t.numChannels = 1;
    t.samplingRate = 22050;
    t.bitsPerSample = 16;
    DriverSourceInterface* voice = driver->CreateDriverSource(&t, nullptr, 0);
    // The ids that are accepted with this array log its first value, 0.500000.
    const float values[6] = {0.5f, 0, 0, 0, 0, 0};
    // Parameter 2 is read as an int, so it needs the address of an int; the float array would be
    // misread.
    const int model = kQelLinearDistance;
    // Drops the lines from creating the driver and the voice, so the counts cover just the six
    // calls below.
    ClearLog();
    driver->Set3DParameter(0, values);
    driver->Set3DParameter(2, &model);
    // The driver's ids end at 5, so 6 is the first one past the table.
    driver->Set3DParameter(6, values);
    voice->Set3DParameter(kQel3DRolloff, values);
    // 7 is a hole between valid voice ids, while 11 lies past the last one, 10; both must be
    // refused with the same kind of line.
    voice->Set3DParameter(7, values);
    voice->Set3DParameter(11, values);
    EXPECT_EQ(Logged("[QEL W5] Setting 'Doppler factor' to 0.500000"), 1);
    EXPECT_EQ(Logged("[QEL W5] Setting 'Distance model' to 3"), 1);
    EXPECT_EQ(Logged("[QEL W4] Driver doesn't support property 6"), 1);
    EXPECT_EQ(Logged("[QEL W5] Setting 'Rolloff factor' for 1 to 0.500000"), 1);
    EXPECT_EQ(Logged("[QEL W4] Remote IO source doesn't support property 7"), 1);
    EXPECT_EQ(Logged("[QEL W4] Remote IO source doesn't support property 11"), 1);
    driver->DestroyDriverSource(voice);
}
