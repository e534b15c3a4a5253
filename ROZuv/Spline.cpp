#include "ROZuv/Spline.h"

#include <cmath>

#include "ROZuv/Assert.h"

int SplineClass::CurrentSegment = 0;

namespace
{
    // The chord test alone can accept a chord for a curve: a segment whose ends meet
    // (a loop) or whose midpoint happens to lie on the chord (an S-bend). Subdividing
    // a few times before the test first makes every piece small enough to be nearly
    // straight. The depth limit bounds the work on float noise.
    constexpr int MIN_ARC_DEPTH = 3;
    constexpr int MAX_ARC_DEPTH = 18;
    constexpr int MAX_SAMPLES_PER_SEGMENT = 100;
}

SplineClass::SplineClass() : Total_Length(0.0f)
{
}

void SplineClass::Clear()
{
    m_control_points.clear();
    for (int axis = 0; axis < 3; ++axis) m_evaluators[axis].clear();
    m_arc_length.clear();
    Total_Length = 0.0f;
    m_evaluated_points.clear();
    m_segment_point_counts.clear();
}

void SplineClass::Add_Control_Point(const Vector3& point)
{
    m_control_points.push_back(point);
}

void SplineClass::Remove_Control_Point(int index)
{
    QV_ASSERT(index >= 0 && index < (int)m_control_points.size());
    if (index < 0 || index >= (int)m_control_points.size()) return;
    m_control_points.erase(m_control_points.begin() + index);
}

void SplineClass::Set_Control_Point(int index, const Vector3& point)
{
    if (index < 0 || index >= (int)m_control_points.size()) {
        Assert_Failed("index<m_control_points.size()", __FILE__, __LINE__);
        return;
    }
    m_control_points[index] = point;
}

Vector3 SplineClass::Get_Control_Point(int index) const
{
    if (index < 0 || index >= (int)m_control_points.size()) {
        Assert_Failed("index<m_control_points.size()", __FILE__, __LINE__);
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    return m_control_points[index];
}

Vector3 SplineClass::Get_Control_Point_Tangent(int control_point_index) const
{
    if (control_point_index >= (int)m_control_points.size()) {
        Assert_Failed("control_point_index<m_control_points.size()", __FILE__, __LINE__);
    }
    int segments = (int)m_evaluators[0].size();
    if (m_control_points.size() <= 2 || segments == 0 || control_point_index < 0) return Vector3(0.0f, 0.0f, 0.0f);
    if (control_point_index < segments) {
        return Vector3(m_evaluators[0][control_point_index].K1, m_evaluators[1][control_point_index].K1,
                       m_evaluators[2][control_point_index].K1);
    }
    if (control_point_index == segments) {
        int last = segments - 1;
        return Vector3(m_evaluators[0][last].Derivative(1.0f), m_evaluators[1][last].Derivative(1.0f),
                       m_evaluators[2][last].Derivative(1.0f));
    }
    return Vector3(0.0f, 0.0f, 0.0f);
}

void SplineClass::Build_Natural_Cubic(const std::vector<float>& x, std::vector<CubicEvaluatorStruct>& out)
{
    int n = (int)x.size();
    std::vector<float> g(n), d(n), D(n);
    g[0] = 0.5f;
    for (int i = 1; i <= n - 2; ++i) g[i] = 1.0f / (4.0f - g[i - 1]);
    g[n - 1] = 1.0f / (2.0f - g[n - 2]);

    d[0] = 3.0f * (x[1] - x[0]) * g[0];
    for (int i = 1; i <= n - 2; ++i) d[i] = (3.0f * (x[i + 1] - x[i - 1]) - d[i - 1]) * g[i];
    d[n - 1] = (3.0f * (x[n - 1] - x[n - 2]) - d[n - 2]) * g[n - 1];

    D[n - 1] = d[n - 1];
    for (int i = n - 2; i >= 0; --i) D[i] = d[i] - g[i] * D[i + 1];

    out.resize(n - 1);
    for (int j = 0; j <= n - 2; ++j) {
        out[j].K0 = x[j];
        out[j].K1 = D[j];
        out[j].K2 = 3.0f * (x[j + 1] - x[j]) - 2.0f * D[j] - D[j + 1];
        out[j].K3 = 2.0f * (x[j] - x[j + 1]) + D[j] + D[j + 1];
    }
}

bool SplineClass::Evaluate(int spacing, bool with_tangents)
{
    int count = (int)m_control_points.size();
    if (count < 3) return false;

    for (int axis = 0; axis < 3; ++axis) {
        std::vector<float> values(count);
        for (int i = 0; i < count; ++i) values[i] = m_control_points[i][axis];
        Build_Natural_Cubic(values, m_evaluators[axis]);
    }

    int segments = count - 1;
    m_arc_length.clear();
    Total_Length = 0.0f;
    for (int i = 0; i < segments; ++i) {
        float length = Segment_Arc_Length(i, 0.0f, 1.0f);
        m_arc_length.push_back(length);
        Total_Length += length;
    }

    m_evaluated_points.clear();
    // Room for two samples per unit of spacing, but never more than a segment can
    // take: a huge spacing must not reserve memory no sample will use.
    size_t per_segment = spacing > 0 ? (size_t)2 * (size_t)spacing : 1;
    if (per_segment > (size_t)MAX_SAMPLES_PER_SEGMENT) per_segment = MAX_SAMPLES_PER_SEGMENT;
    m_evaluated_points.reserve(per_segment * (size_t)segments + 1);
    SplinePointStruct start;
    start.Position = Evaluate_Segment(0, 0.0f);
    start.Tangent.Set(0.0f, 0.0f, 0.0f);
    if (with_tangents) {
        start.Tangent.Set(m_evaluators[0][0].Derivative(0.0f), m_evaluators[1][0].Derivative(0.0f),
                          m_evaluators[2][0].Derivative(0.0f));
    }
    start.Distance = 0.0f;
    m_evaluated_points.push_back(start);

    m_segment_point_counts.clear();
    float s = 0.0f;
    for (int i = 0; i < segments; ++i) {
        float arc_length = m_arc_length[i];
        QV_ASSERT(arc_length!=0);
        // Clamped in float before the conversion, so a zero spacing or a huge
        // length cannot overflow the integer.
        float wanted = std::ceil(arc_length / (float)spacing);
        int steps = MAX_SAMPLES_PER_SEGMENT;
        if (wanted < (float)MAX_SAMPLES_PER_SEGMENT) steps = wanted < 1.0f ? 1 : (int)wanted;
        m_segment_point_counts.push_back(0);
        for (int j = 1; j <= steps; ++j) {
            float u = (float)j / (float)steps;
            SplinePointStruct point;
            point.Position = Evaluate_Segment(i, u);
            point.Tangent.Set(0.0f, 0.0f, 0.0f);
            if (with_tangents) {
                point.Tangent.Set(m_evaluators[0][i].Derivative(u), m_evaluators[1][i].Derivative(u),
                                  m_evaluators[2][i].Derivative(u));
            }
            point.Distance = s + Segment_Arc_Length(i, 0.0f, u);
            m_evaluated_points.push_back(point);
            ++m_segment_point_counts[i];
        }
        s += arc_length;
    }
    return true;
}

SplinePointStruct SplineClass::Get_Evaluated_Point(int index) const
{
    QV_ASSERT(index >= 0 && index<Get_Number_Evaluated_Points());
    if (index < 0 || index >= Get_Number_Evaluated_Points()) return SplinePointStruct();
    return m_evaluated_points[index];
}

int SplineClass::Get_Segment_Point_Count(int segment) const
{
    if (segment < 0 || segment >= (int)m_segment_point_counts.size()) return 0;
    return m_segment_point_counts[segment];
}

bool SplineClass::Get_Position_At_Distance(float distance, Vector3* point, int* previous, int* current) const
{
    if (point == NULL) {
        Assert_Failed("point == NULL", __FILE__, __LINE__);
        return false;
    }
    if (m_control_points.size() < 1) {
        Assert_Failed("m_control_points.size() < 1", __FILE__, __LINE__);
        return false;
    }

    float s = 0.0f;
    for (int i = 0; i < (int)m_control_points.size() - 1; ++i) {
        if (!(i < (int)m_arc_length.size())) {
            QV_ASSERT(i < (int) m_arc_length.size());
            continue;
        }
        if (distance < s + m_arc_length[i]) {
            *point = Evaluate_Segment(i, (distance - s) / m_arc_length[i]);
            if (previous != NULL) *previous = i - 1;
            if (current != NULL) *current = i;
            return true;
        }
        s += m_arc_length[i];
    }
    return false;
}

Vector3 SplineClass::Evaluate_Segment(int segment_index, float u) const
{
    QV_ASSERT(segment_index < (int) m_evaluators[0].size());
    if (segment_index < 0 || segment_index >= (int)m_evaluators[0].size()) return Vector3(0.0f, 0.0f, 0.0f);
    return Vector3(m_evaluators[0][segment_index].Evaluate(u), m_evaluators[1][segment_index].Evaluate(u),
                   m_evaluators[2][segment_index].Evaluate(u));
}

float SplineClass::Segment_Arc_Length(int segment, float u0, float u1) const
{
    CurrentSegment = segment;
    return Adaptive_Arc_Length(u0, u1);
}

float SplineClass::Get_Speed(float u) const
{
    int current_segment = CurrentSegment;
    QV_ASSERT(current_segment < (int) m_evaluators[0].size());
    if (current_segment < 0 || current_segment >= (int)m_evaluators[0].size()) return 0.0f;
    float dx = m_evaluators[0][current_segment].Derivative(u);
    float dy = m_evaluators[1][current_segment].Derivative(u);
    float dz = m_evaluators[2][current_segment].Derivative(u);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float SplineClass::Find_Parameter_For_Length(float length) const
{
    int current = CurrentSegment;
    if (current < 0 || current >= (int)m_arc_length.size()) return 0.0f;
    float segment_length = m_arc_length[current];
    // A segment without length is covered at every parameter; dividing by its
    // length would only feed NaN into the iteration.
    if (!(segment_length > 0.0f)) return 0.0f;
    float u = length / segment_length;
    for (int i = 0; i < 100; ++i) {
        float f = Segment_Arc_Length(current, 0.0f, u) - length;
        if (QVMath::Fabs(f) < 0.01f) break;
        float DF = Get_Speed(u);
        QV_ASSERT(DF!=0.0f);
        if (DF == 0.0f) break;
        u = u - f / DF;
    }
    return u;
}

float SplineClass::Adaptive_Arc_Length(float u0, float u1) const
{
    return Adaptive_Arc_Length(u0, u1, 0);
}

float SplineClass::Adaptive_Arc_Length(float u0, float u1, int depth) const
{
    Vector3 p0 = Evaluate_Current_Segment(u0);
    Vector3 p1 = Evaluate_Current_Segment(u1);
    float chord = (p1 - p0).Length();
    if (!std::isfinite(chord)) return chord;
    float m = (u0 + u1) / 2.0f;
    Vector3 pm = Evaluate_Current_Segment(m);
    float a = (pm - p0).Length();
    float b = (p1 - pm).Length();
    if (depth >= MIN_ARC_DEPTH) {
        if (chord < 1e-6f) return chord;
        if (QVMath::Fabs(chord / (a + b) - 1.0f) <= 1e-6f || QVMath::Fabs(chord - (a + b)) <= 1e-6f) return a + b;
    }
    if (depth >= MAX_ARC_DEPTH) return a + b;
    return Adaptive_Arc_Length(u0, m, depth + 1) + Adaptive_Arc_Length(m, u1, depth + 1);
}
