#pragma once
// A smooth curve through 3D control points: a natural cubic spline per axis, one
// cubic per segment with the parameter running from 0 to 1, the arc length of each
// segment, and a table of points sampled along the curve with their distances from
// the start. Projectiles look up their position by the distance travelled, terrain
// tracks lay their strips along the samples.
//
// Nothing derived follows the control points by itself: the owner calls Evaluate
// after changing them. The arc-length helpers work on one process-wide current
// segment (set by Segment_Arc_Length), so they run on the main thread only.

#include <cstdint>
#include <vector>

#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"

// value(u) = k0 + u (k1 + u (k2 + u k3)).
struct CubicEvaluatorStruct
{
    float Evaluate(float u) const { return K0 + u * (K1 + u * (K2 + u * K3)); }
    float Derivative(float u) const { return K1 + u * (2.0f * K2 + 3.0f * K3 * u); }

    float K0;
    float K1;
    float K2;
    float K3;
};

struct SplinePointStruct
{
    Vector3 Position;
    Vector3 Tangent;    // the curve's derivative there; zero unless tangents were asked for
    float   Distance;   // arc length from the start of the curve
};

class SplineClass : public RefCountClass
{
public:
    SplineClass();

    void    Clear();
    void    Add_Control_Point(const Vector3& point);
    void    Remove_Control_Point(int index);
    void    Set_Control_Point(int index, const Vector3& point);
    Vector3 Get_Control_Point(int index) const;
    int     Get_Number_Control_Points() const { return (int)m_control_points.size(); }
    int     Get_Number_Segments() const { return (int)m_control_points.size() - 1; }
    // The derivative where segment index starts; for the last control point the
    // derivative at the end of the last segment. Zero before an evaluation.
    Vector3 Get_Control_Point_Tangent(int control_point_index) const;

    // Builds the cubics, arc lengths and samples; false (and nothing changed) with
    // fewer than 3 control points. Each segment gets ceil(length / spacing) samples,
    // between 1 and 100.
    bool    Evaluate(int spacing, bool with_tangents);

    int     Get_Number_Evaluated_Points() const { return (int)m_evaluated_points.size(); }
    SplinePointStruct Get_Evaluated_Point(int index) const;
    int     Get_Segment_Point_Count(int segment) const;
    float   Get_Total_Length() const { return Total_Length; }
    float   Get_Segment_Length(int segment) const { return m_arc_length[segment]; }

    // Position at an arc length along the curve (within a segment, the parameter is
    // the fraction of its arc length); false past the end. previous and current,
    // when given, receive the segment before and the segment found.
    bool    Get_Position_At_Distance(float distance, Vector3* point, int* previous, int* current) const;

    Vector3 Evaluate_Segment(int segment_index, float u) const;
    // Sets the current segment and returns its arc length between u0 and u1.
    float   Segment_Arc_Length(int segment, float u0, float u1) const;
    Vector3 Evaluate_Current_Segment(float u) const { return Evaluate_Segment(CurrentSegment, u); }
    // Length of the current segment's derivative at u.
    float   Get_Speed(float u) const;
    // The parameter at which the current segment has covered length (Newton steps).
    float   Find_Parameter_For_Length(float length) const;
    float   Adaptive_Arc_Length(float u0, float u1) const;

private:
    float   Adaptive_Arc_Length(float u0, float u1, int depth) const;
    static void Build_Natural_Cubic(const std::vector<float>& x, std::vector<CubicEvaluatorStruct>& out);

    std::vector<Vector3>              m_control_points;
    std::vector<CubicEvaluatorStruct> m_evaluators[3];      // X, Y, Z; entry i is segment i
    std::vector<float>                m_arc_length;
    float                             Total_Length;
    std::vector<SplinePointStruct>    m_evaluated_points;
    std::vector<int32_t>              m_segment_point_counts;

    static int CurrentSegment;
};
