// Costs of the maths that runs many thousand times per match tick: integer vector length and
// normalisation, the float 4x4 product (against a plain loop), quaternion slerps and direction lookups.
#include "engine/math/Matrix.h"
#include "engine/math/VectorHelper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the maths routines one at a time, each over a table of inputs or over arguments worked out
// from an index. The tables are filled before the timed loop starts, so building them costs the
// figures nothing. Cycle then hands each benchmark's lambda a running index, and DoNotOptimize
// keeps the otherwise unused result from being optimised away. The count must stay a power of two,
// because indices wrap by masking with kCount - 1.
constexpr int kCount = 1024;

// Pitch-sized integer vectors, varied so that nothing folds to a constant.
std::vector<M3DXVector3> PitchVectors() {
    std::vector<M3DXVector3> v(kCount);
    // x runs from -135000 to 134999, y from 0 to 3999 and z from -86000 to 85999; i = 1 gives
    // (-127081, 31, 18729). The largest product, 1023 * 104729, still fits a 32-bit int.
    for (int i = 0; i < kCount; ++i)
        v[i] = M3DXVector3((i * 7919) % 270000 - 135000, (i * 31) % 4000, (i * 104729) % 172000 - 86000);
    return v;
}

std::vector<M3DXMatrix> Matrices() {
    std::vector<M3DXMatrix> m(kCount);
    for (int i = 0; i < kCount; ++i) {
        m[i].DefTranslate(i * 0.5f, -1.0f * i, 3.0f);
        m[i].RotateY(0.01f * i);
        m[i].RotateX(0.02f * i);
    }
    return m;
}

// Runs f(i) once per iteration with i cycling through 0 .. kCount-1.
template <class F>
void Cycle(benchmark::State& state, F f) {
    int i = 0;
    for (auto _ : state) {
        f(i);
        // The mask takes 1023 + 1 back to 0 without a branch or a division, which would add to the
        // time of these very short calls.
        i = (i + 1) & (kCount - 1);
    }
}

// The textbook product: every element a dot product of a row of a and a column of b.
void ReferenceProduct(M3DXMatrix& r, const M3DXMatrix& a, const M3DXMatrix& b) {
    // Elements are stored column by column, so row 1 of column 2 is m[9]. r must be neither a nor
    // b, since its elements are written while theirs are still being read.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a.m[4 * k + row] * b.m[4 * col + k];
            r.m[4 * col + row] = s;
        }
}

void BM_VectorLength(benchmark::State& state) {
    const std::vector<M3DXVector3> v = PitchVectors();
    Cycle(state, [&](int i) {
        benchmark::DoNotOptimize(v[i].Length());
    });
}
BENCHMARK(BM_VectorLength);

void BM_VectorNormalize(benchmark::State& state) {
    const std::vector<M3DXVector3> v = PitchVectors();
    Cycle(state, [&](int i) {
        // Normalize works in place, so each call gets a fresh copy; otherwise later passes would
        // time vectors already normalised. The copy is part of the measured time.
        M3DXVector3 n = v[i];
        n.Normalize();
        benchmark::DoNotOptimize(n);
    });
}
BENCHMARK(BM_VectorNormalize);

void BM_MatrixProduct(benchmark::State& state) {
    const std::vector<M3DXMatrix> m = Matrices();
    M3DXMatrix r;
    Cycle(state, [&](int i) {
        r.GetProduct(&m[i], &m[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(BM_MatrixProduct);

void BM_MatrixProductReferenceLoop(benchmark::State& state) {
    const std::vector<M3DXMatrix> m = Matrices();
    M3DXMatrix r;
    Cycle(state, [&](int i) {
        // The same neighbouring pairs as BM_MatrixProduct, the last matrix with the first, so the
        // two times compare directly.
        ReferenceProduct(r, m[i], m[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(BM_MatrixProductReferenceLoop);

void BM_QuaternionSlerpFloat(benchmark::State& state) {
    std::vector<M3DXVector4f> q(kCount);
    for (int i = 0; i < kCount; ++i) {
        const M3DXVector3f axis = {std::sin(0.1f * i), 0.5f, std::cos(0.1f * i)};
        q[i].BuildFromAxis(&axis, 0.003f * i);
        // The axis is about 1.118 long, not 1, so the quaternion is brought to unit length before
        // the timing.
        q[i].QuaternionNormalize();
    }
    M3DXVector4f r;
    Cycle(state, [&](int i) {
        // The partner is seven entries ahead and wraps, so 1020 pairs with 3.
        r.Slerp(&q[i], &q[(i + 7) & (kCount - 1)], i & 1023);
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(BM_QuaternionSlerpFloat);

void BM_QuaternionSlerpInteger(benchmark::State& state) {
    std::vector<M3DXVector4> q(kCount);
    const M3DXVector3 axis(0, 4096, 0);
    for (int i = 0; i < kCount; ++i)
        q[i].BuildFromAxis(&axis, i * 61);
    M3DXVector4 r;
    Cycle(state, [&](int i) {
        r.Slerp(&q[i], &q[(i + 7) & (kCount - 1)], i & 1023);
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(BM_QuaternionSlerpInteger);

void BM_DirFromCoordinate(benchmark::State& state) {
    const std::vector<M3DXVector3> v = PitchVectors();
    Cycle(state, [&](int i) {
        // The divisions by 4 are timed too.
        benchmark::DoNotOptimize(CVectorHelper::DirFromCoordinate(v[i].x / 4, v[i].z / 4));
    });
}
BENCHMARK(BM_DirFromCoordinate);

void BM_DegreeFromCoordinate(benchmark::State& state) {
    const std::vector<M3DXVector3> v = PitchVectors();
    Cycle(state, [&](int i) {
        benchmark::DoNotOptimize(CVectorHelper::DegreeFromCoordinate(v[i].x, v[i].z));
    });
}
BENCHMARK(BM_DegreeFromCoordinate);

void BM_Vec3FromDirAndLen(benchmark::State& state) {
    Cycle(state, [&](int i) {
        benchmark::DoNotOptimize(CVectorHelper::Vec3FromDirAndLen(3000 + i, i));
    });
}
BENCHMARK(BM_Vec3FromDirAndLen);

void BM_Vec3FromDegreeAndLen(benchmark::State& state) {
    Cycle(state, [&](int i) {
        benchmark::DoNotOptimize(CVectorHelper::Vec3FromDegreeAndLen(3000, i * 64));
    });
}
BENCHMARK(BM_Vec3FromDegreeAndLen);

}  // namespace
