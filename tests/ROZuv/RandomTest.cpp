#include "ROZuv/Random.h"

#include "ROZuv/Assert.h"
#include "ROZuv/SyncLog.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

constexpr uint32_t START_SEED = 0xF0F0F0F0u;
constexpr uint32_t MULTIPLIER = 1103515245u;
constexpr uint32_t INCREMENT = 3039u;

uint32_t Step_Seed(uint32_t seed)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(seed) * MULTIPLIER + INCREMENT) & 0xFFFFFFFFu);
}

int Step_Value(uint32_t seed_after) { return static_cast<int>((seed_after >> 10) & 0x7FFFu); }

// The seed whose next step lands on seed_after (the step is a bijection).
uint32_t Seed_Before(uint32_t seed_after)
{
    uint32_t inverse = MULTIPLIER; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - MULTIPLIER * inverse;
    return (seed_after - INCREMENT) * inverse;
}

// A seed from which the first step's value, masked, is above limit.
uint32_t Seed_Rejected_Once(uint32_t mask, uint32_t limit)
{
    for (uint32_t s = 1;; ++s) {
        if ((static_cast<uint32_t>(Step_Value(Step_Seed(s))) & mask) > limit &&
            (static_cast<uint32_t>(Step_Value(Step_Seed(Step_Seed(s)))) & mask) <= limit) {
            return s;
        }
    }
}

// Routes the log (and the random history) into a scratch folder and turns the
// assertion boxes off; puts the switches back afterwards.
class RandomTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fresh_Asserts();
        Set_Random_Log_File_Name("_RandomHistory.txt");
    }
    // Without boxes each place is logged a few times only: start each check afresh.
    void Fresh_Asserts()
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        Log.Clear();
    }
    void TearDown() override
    {
        Set_Sync_Logging_Enabled(false);
        Set_Sync_Log_Filter(15);
        Set_Random_Log_File_Name("_RandomHistory.txt");
        Reset_Asserts_For_Test();
    }
    std::string History() const { return Read_Whole_File(Log.Folder().File("_RandomHistory.txt")); }

    RecordingLog Log;
};

size_t Count_Of(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

} // namespace

TEST(RandomTest, StepFormulaFromTheStartSeed)
{
    RandomClass random(START_SEED);
    EXPECT_EQ(SyncRandom.Get_Seed(), START_SEED);
    EXPECT_EQ(PerceptionRandom.Get_Seed(), START_SEED);

    uint32_t seed = START_SEED;
    for (int i = 0; i < 8; ++i) {
        seed = Step_Seed(seed);
        const int value = (i % 2 == 0) ? random.Next() : random.Get();
        EXPECT_EQ(random.Get_Seed(), seed) << "step " << i;
        EXPECT_EQ(value, Step_Value(seed)) << "step " << i;
    }
    // The first step written out: 0xF0F0F0F0 * 0x41C64E6D + 0xBDF mod 2^32.
    EXPECT_EQ(Step_Seed(START_SEED), 0x499FC20Fu);
    EXPECT_EQ(Step_Value(0x499FC20Fu), 0x67F0);
}

TEST(RandomTest, IntegerRangeBoundsAndRejection)
{
    RandomClass random(12345);
    EXPECT_EQ(random.Get(3, 3), 3);
    EXPECT_EQ(random.Get_Seed(), 12345u);

    RandomClass forward(777), reversed(777);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(reversed.Get(9, 2), forward.Get(2, 9)) << "draw " << i;
        EXPECT_EQ(reversed.Get_Seed(), forward.Get_Seed()) << "draw " << i;
    }

    // Mask 1: one step, value & 1.
    random.Set_Seed(4242);
    EXPECT_EQ(random.Get(0, 1), Step_Value(Step_Seed(4242)) & 1);
    EXPECT_EQ(random.Get_Seed(), Step_Seed(4242));

    // Mask 3 rejects 3 and steps again.
    const uint32_t seed = Seed_Rejected_Once(3, 2);
    random.Set_Seed(seed);
    EXPECT_EQ(random.Get(10, 12), 10 + (Step_Value(Step_Seed(Step_Seed(seed))) & 3));
    EXPECT_EQ(random.Get_Seed(), Step_Seed(Step_Seed(seed)));
}

TEST(RandomTest, IntegerRangeCoversEveryValue)
{
    RandomClass random(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Get(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(RandomTraceTest, WideIntegerRangeIsReportedAndClamped)
{
    struct Case { int low; int high; };
    const Case cases[] = {{0, 100000}, {0, 32767}, {INT_MIN, INT_MAX}, {-5, 32762}};
    for (const Case& c : cases) {
        Fresh_Asserts();
        RandomClass random(2024);
        int largest = INT_MIN;
        for (int i = 0; i < 3000; ++i) {
            const int v = random.Get(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LE(static_cast<int64_t>(v), static_cast<int64_t>(c.low) + 32766);
            if (v > largest) largest = v;
        }
        EXPECT_TRUE(Log.Contains("range >= RandomMax")) << c.low << ".." << c.high;
        EXPECT_GT(static_cast<int64_t>(largest), static_cast<int64_t>(c.low) + 16383) << c.low << ".." << c.high;
    }
    // 32,766 is still a plain range.
    Fresh_Asserts();
    RandomClass random(5);
    random.Get(0, 32766);
    EXPECT_FALSE(Log.Contains("range >= RandomMax"));
}

TEST_F(RandomTraceTest, FloatRangeEndsAreReachable)
{
    const uint32_t to_zero = Seed_Before(0u);
    const uint32_t to_max = Seed_Before(0x7FFFu << 10);
    struct Case { uint32_t seed; float low; float high; float expected; };
    const Case cases[] = {
        {to_zero, 0.0f, 1.0f, 0.0f},
        {to_max, 0.0f, 1.0f, 1.0f},
        {to_zero, 2.0f, 5.0f, 2.0f},
        {to_max, 2.0f, 5.0f, 5.0f},
        {to_max, -1.5f, -1.5f, -1.5f},
    };
    for (const Case& c : cases) {
        RandomClass random(c.seed);
        EXPECT_EQ(random.Get(c.low, c.high), c.expected) << c.low << ".." << c.high;
    }
    EXPECT_FALSE(Log.Contains("low <= high"));

    // Reversed bounds are reported, then swapped.
    RandomClass reversed(to_max);
    EXPECT_EQ(reversed.Get(5.0f, 2.0f), 5.0f);
    EXPECT_TRUE(Log.Contains("low <= high"));
}

TEST(RandomTest, ChanceConsumesNoDrawAtTheEnds)
{
    RandomClass random(31337);
    EXPECT_FALSE(random.Chance(0));
    EXPECT_TRUE(random.Chance(100));
    EXPECT_EQ(random.Get_Seed(), 31337u);

    random.Chance(50);
    EXPECT_NE(random.Get_Seed(), 31337u);

    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(random.Chance(101));
        EXPECT_FALSE(random.Chance(-1));
    }

    // Values 101..127 of the 7-bit draw are rejected.
    const uint32_t seed = Seed_Rejected_Once(0x7F, 100);
    random.Set_Seed(seed);
    const int kept = Step_Value(Step_Seed(Step_Seed(seed))) & 0x7F;
    EXPECT_EQ(random.Chance(kept + 1), true);
    random.Set_Seed(seed);
    EXPECT_EQ(random.Chance(kept), false);
    EXPECT_EQ(random.Get_Seed(), Step_Seed(Step_Seed(seed)));
}

TEST(RandomTest, BellCurve)
{
    for (bool logging : {false, true}) {
        Set_Sync_Logging_Enabled(logging);
        RandomClass random(8);
        EXPECT_EQ(random.Get_Bell_Curve(0), 0.0f);
        EXPECT_EQ(random.Get_Seed(), 8u);
        EXPECT_EQ(Is_Sync_Logging_Enabled(), logging);
    }
    Set_Sync_Logging_Enabled(false);

    RandomClass random(55);
    for (int i = 0; i < 100; ++i) {
        const float one = random.Get_Bell_Curve(1);
        EXPECT_GE(one, -1.0f);
        EXPECT_LE(one, 1.0f);
    }

    // Three draws of [0, 1], summed in order and rescaled in single precision.
    RandomClass bell(1234), copy(1234);
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += copy.Get(0.0f, 1.0f);
    EXPECT_EQ(bell.Get_Bell_Curve(3), (sum - 1.5f) / 1.5f);
    EXPECT_EQ(bell.Get_Seed(), copy.Get_Seed());
}

TEST_F(RandomTraceTest, TraceLineFormat)
{
    Set_Sync_Logging_Enabled(true);
    Set_Sync_Log_Filter(15);
    SyncRandom.Set_Seed(START_SEED);
    const int result = SyncRandom.Get(6, 1);

    char expected[200];
    std::snprintf(expected, sizeof(expected),
                  "\r\n\r\nRandomClass::Get -- low:1, high:6, pre_seed:F0F0F0F0, post_seed:%8.8X, result:%d\r\nStack:\r\n",
                  SyncRandom.Get_Seed(), result);
    EXPECT_EQ(History(), expected);
}

TEST_F(RandomTraceTest, OnlySyncRandomWithFilterBitZeroIsTraced)
{
    const std::string marker = "RandomClass::Get --";

    // Switch off: nothing.
    SyncRandom.Get();
    EXPECT_EQ(Count_Of(History(), marker), 0u);

    // Switch on, bit 0 clear: nothing.
    Set_Sync_Logging_Enabled(true);
    Set_Sync_Log_Filter(14);
    SyncRandom.Get(1, 10);
    EXPECT_EQ(Count_Of(History(), marker), 0u);

    // Switch on, bit 0 set: every kind of draw of SyncRandom, no other instance.
    Set_Sync_Log_Filter(1);
    SyncRandom.Get();
    SyncRandom.Get(1, 10);
    SyncRandom.Get(0.0f, 2.0f);
    SyncRandom.Chance(40);
    for (RandomClass* other : {&UnsyncRandom, &CinematicRandom, &PerceptionRandom}) {
        other->Get();
        other->Get(1, 10);
        other->Chance(40);
        other->Get_Bell_Curve(4);
    }
    EXPECT_EQ(Count_Of(History(), marker), 4u);
    EXPECT_EQ(Count_Of(History(), "low:0, high:-1"), 3u);

    // The bell curve traces only its last draw.
    SyncRandom.Get_Bell_Curve(5);
    EXPECT_EQ(Count_Of(History(), marker), 5u);

    // Ends at the same state: no draw left the switch changed.
    EXPECT_TRUE(Is_Sync_Logging_Enabled());
}

TEST_F(RandomTraceTest, HistoryFileNameCanBeChanged)
{
    Set_Random_Log_File_Name("_OtherHistory.txt");
    EXPECT_STREQ(Get_Random_Log_File_Name(), "_OtherHistory.txt");
    Set_Sync_Logging_Enabled(true);
    SyncRandom.Get();
    EXPECT_NE(Read_Whole_File(Log.Folder().File("_OtherHistory.txt")).find("RandomClass::Get --"), std::string::npos);
    EXPECT_EQ(History(), "");
}
