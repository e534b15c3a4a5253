// Splines: natural cubics, arc lengths, sampling and look-up by distance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ROZuv/Assert.h"
#include "ROZuv/Spline.h"
#include "support/RecordingLog.h"

namespace
{
    SplineClass* Make_Spline(std::initializer_list<Vector3> points)
    {
        SplineClass* spline = new SplineClass;
        spline->Add_Ref(0);
        for (const Vector3& p : points) spline->Add_Control_Point(p);
        return spline;
    }

    struct Releaser
    {
        ~Releaser() { spline->Release_Ref(0); }
        SplineClass* spline;
    };
}

TEST(Spline, CollinearEvenlySpacedPoints)
{
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0) });
    Releaser hold{ spline };
    ASSERT_TRUE(spline->Evaluate(1, false));
    EXPECT_NEAR(spline->Get_Segment_Length(0), 1.0f, 1e-5f);
    EXPECT_NEAR(spline->Get_Segment_Length(1), 1.0f, 1e-5f);
    EXPECT_NEAR(spline->Get_Total_Length(), 2.0f, 1e-5f);
    ASSERT_EQ(spline->Get_Number_Evaluated_Points(), 3);
    EXPECT_EQ(spline->Get_Evaluated_Point(0).Distance, 0.0f);
    EXPECT_NEAR(spline->Get_Evaluated_Point(1).Distance, 1.0f, 1e-5f);
    EXPECT_NEAR(spline->Get_Evaluated_Point(2).Distance, 2.0f, 1e-5f);
    Vector3 tangent = spline->Get_Control_Point_Tangent(0);
    EXPECT_FLOAT_EQ(tangent.X, 1.0f);
    EXPECT_EQ(spline->Evaluate_Segment(1, 0.5f), Vector3(1.5f, 0.0f, 0.0f));
}

TEST(Spline, PassesThroughEveryControlPoint)
{
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(3, 1, 0), Vector3(4, 5, 2), Vector3(-1, 6, 1) });
    Releaser hold{ spline };
    ASSERT_TRUE(spline->Evaluate(1, true));
    for (int i = 0; i < 3; ++i) {
        Vector3 start = spline->Evaluate_Segment(i, 0.0f);
        Vector3 end = spline->Evaluate_Segment(i, 1.0f);
        Vector3 a = spline->Get_Control_Point(i);
        Vector3 b = spline->Get_Control_Point(i + 1);
        EXPECT_NEAR((start - a).Length(), 0.0f, 1e-5f) << i;
        EXPECT_NEAR((end - b).Length(), 0.0f, 1e-5f) << i;
    }
    // Tangents were asked for: the sample tangent is the derivative.
    SplinePointStruct p = spline->Get_Evaluated_Point(0);
    Vector3 t = spline->Get_Control_Point_Tangent(0);
    EXPECT_EQ(p.Tangent, t);
    // The last control point's tangent: the derivative at the end of the last segment.
    EXPECT_NE(spline->Get_Control_Point_Tangent(3), Vector3(0, 0, 0));
}

namespace
{
    double Polyline_Length(const SplineClass& spline, int segment)
    {
        double length = 0.0;
        Vector3 previous = spline.Evaluate_Segment(segment, 0.0f);
        for (int i = 1; i <= 4000; ++i) {
            Vector3 p = spline.Evaluate_Segment(segment, (float)i / 4000.0f);
            length += (p - previous).Length();
            previous = p;
        }
        return length;
    }
}

TEST(Spline, ArcLengthFollowsTheCurveNotTheChord)
{
    // A segment whose ends coincide: its chord is zero but the curve loops out.
    SplineClass* loop = Make_Spline({ Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 0) });
    Releaser hold_loop{ loop };
    ASSERT_TRUE(loop->Evaluate(1, false));
    for (int segment = 0; segment < 3; ++segment) {
        double polyline = Polyline_Length(*loop, segment);
        EXPECT_NEAR(loop->Get_Segment_Length(segment), polyline, polyline * 1e-4 + 1e-4) << segment;
    }
    EXPECT_GT(loop->Get_Segment_Length(1), 1.0f);

    // An S-bend symmetric about its midpoint: the midpoint lies on the chord, so
    // a single chord test would accept the chord.
    SplineClass* s = Make_Spline({ Vector3(0, -40, 0), Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(10, 40, 0) });
    Releaser hold_s{ s };
    ASSERT_TRUE(s->Evaluate(1, false));
    Vector3 mid = s->Evaluate_Segment(1, 0.5f);
    EXPECT_NEAR(mid.Y, 0.0f, 1e-4f);
    double polyline = Polyline_Length(*s, 1);
    EXPECT_GT(polyline, 10.5);
    EXPECT_NEAR(s->Get_Segment_Length(1), polyline, polyline * 1e-4);
}

TEST(Spline, SamplingCounts)
{
    SplineClass* short_segments = Make_Spline({ Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(10, 0, 0) });
    Releaser hold_short{ short_segments };
    ASSERT_TRUE(short_segments->Evaluate(10, false));
    EXPECT_EQ(short_segments->Get_Segment_Point_Count(0), 1);     // length 5: ceil(0.5)
    EXPECT_EQ(short_segments->Get_Number_Evaluated_Points(), 3);
    EXPECT_EQ(short_segments->Get_Segment_Point_Count(2), 0);     // past the table

    SplineClass* long_segments = Make_Spline({ Vector3(0, 0, 0), Vector3(5000, 0, 0), Vector3(10000, 0, 0) });
    Releaser hold_long{ long_segments };
    ASSERT_TRUE(long_segments->Evaluate(10, false));
    EXPECT_EQ(long_segments->Get_Segment_Point_Count(0), 100);   // length 5000: at most 100
    // A zero spacing cannot overflow the sample count.
    ASSERT_TRUE(short_segments->Evaluate(0, false));
    EXPECT_EQ(short_segments->Get_Segment_Point_Count(0), 100);
}

TEST(Spline, PositionAtDistance)
{
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0) });
    Releaser hold{ spline };
    ASSERT_TRUE(spline->Evaluate(1, false));
    Vector3 point;
    int previous = -9, current = -9;
    ASSERT_TRUE(spline->Get_Position_At_Distance(1.5f, &point, &previous, &current));
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(current, 1);
    EXPECT_NEAR(point.X, 1.5f, 1e-5f);
    EXPECT_FALSE(spline->Get_Position_At_Distance(spline->Get_Total_Length(), &point, NULL, NULL));
    EXPECT_FALSE(spline->Get_Position_At_Distance(0.5f, NULL, NULL, NULL));
    ASSERT_TRUE(spline->Get_Position_At_Distance(-0.5f, &point, NULL, NULL));   // extrapolates segment 0
    EXPECT_NEAR(point.X, -0.5f, 1e-5f);
}

TEST(Spline, TooFewPointsAndEditing)
{
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(1, 0, 0) });
    Releaser hold{ spline };
    EXPECT_FALSE(spline->Evaluate(1, false));
    EXPECT_EQ(spline->Get_Number_Evaluated_Points(), 0);
    EXPECT_EQ(spline->Get_Control_Point_Tangent(0), Vector3(0, 0, 0));
    spline->Add_Control_Point(Vector3(2, 0, 0));
    spline->Set_Control_Point(2, Vector3(3, 0, 0));
    EXPECT_EQ(spline->Get_Control_Point(2), Vector3(3, 0, 0));
    spline->Remove_Control_Point(0);
    EXPECT_EQ(spline->Get_Control_Point(0), Vector3(1, 0, 0));
    EXPECT_EQ(spline->Get_Number_Segments(), 1);
    spline->Clear();
    EXPECT_EQ(spline->Get_Number_Control_Points(), 0);
}

TEST(Spline, ParameterForLength)
{
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(4, 3, 0), Vector3(8, 0, 0), Vector3(12, 3, 0) });
    Releaser hold{ spline };
    ASSERT_TRUE(spline->Evaluate(1, false));
    float half = spline->Get_Segment_Length(1) * 0.5f;
    spline->Segment_Arc_Length(1, 0.0f, 1.0f);
    float u = spline->Find_Parameter_For_Length(half);
    EXPECT_NEAR(spline->Segment_Arc_Length(1, 0.0f, u), half, 0.01f);
    EXPECT_GT(spline->Get_Speed(0.5f), 0.0f);
}

TEST(Spline, ZeroLengthSegmentTerminates)
{
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(2, 0, 0) });
    Releaser hold{ spline };
    ASSERT_TRUE(spline->Evaluate(1, false));        // reports "arc_length!=0" and goes on
    EXPECT_EQ(spline->Get_Segment_Point_Count(1), 1);
    spline->Segment_Arc_Length(1, 0.0f, 1.0f);
    float u = spline->Find_Parameter_For_Length(0.5f);
    EXPECT_FALSE(std::isnan(u));
    EXPECT_EQ(spline->Segment_Arc_Length(1, 0.0f, NAN) != 0.0f, true);    // NaN in, NaN out, promptly
}

TEST(Spline, AssertionsNameTheirConditions)
{
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;
    RecordingLog log;
    SplineClass* spline = Make_Spline({ Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 0, 0) });
    Releaser hold{ spline };
    ASSERT_TRUE(spline->Evaluate(1, false));
    SplineClass* empty = Make_Spline({});
    Releaser hold_empty{ empty };
    SplineClass* still = Make_Spline({ Vector3(5, 5, 5), Vector3(5, 5, 5), Vector3(5, 5, 5) });
    Releaser hold_still{ still };
    Vector3 point;
    struct Row { const char* text; std::function<void()> call; };
    const Row rows[] = {
        { "arc_length!=0", [&] { still->Evaluate(1, false); } },
        { "index<m_control_points.size()", [&] { spline->Get_Control_Point(3); } },
        { "index<m_control_points.size()", [&] { spline->Set_Control_Point(9, point); } },
        { "control_point_index<m_control_points.size()", [&] { spline->Get_Control_Point_Tangent(3); } },
        { "index >= 0 && index<Get_Number_Evaluated_Points()", [&] { spline->Get_Evaluated_Point(-1); } },
        { "point == NULL", [&] { spline->Get_Position_At_Distance(0.5f, NULL, NULL, NULL); } },
        { "m_control_points.size() < 1", [&] { empty->Get_Position_At_Distance(0.5f, &point, NULL, NULL); } },
        { "segment_index < (int) m_evaluators[0].size()", [&] { spline->Evaluate_Segment(2, 0.5f); } },
    };
    for (const Row& row : rows) {
        log.Clear();
        row.call();
        EXPECT_TRUE(log.Contains(row.text)) << row.text;
    }
    IgnoreAsserts = false;
    Reset_Asserts_For_Test();
}
