// The product of real matrices.
//
// Each element is a chain of quad-double multiply-adds that must round
// exactly as the value arithmetic rounds them. The work goes to two columns
// at a time, one in each lane of a pair of doubles: every lane of a pair
// operation is an ordinary IEEE double operation, so each lane computes
// bit for bit what add_quad and multiply_quad (engine/floating_kernels.h)
// compute, with their steps in their order. Where the renormalisation
// branches differently in the two lanes, each lane is renormalised on its
// own. The left factor's elements are split for Dekker's product once, not
// once per product, and the right factor is laid out transposed in column
// pairs, so that each element is a walk along contiguous memory.
//
// A large product is split by rows over the machine's cores. Each element is
// still one thread's chain of steps in the same order, so the digits do not
// depend on how the rows fell to the threads.
#include "engine/real_product.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/evaluator.h"
#include "engine/floating_kernels.h"
#include "engine/split_work.h"

namespace zelk {

namespace {

using pair = double __attribute__((vector_size(16)));

pair splat(double x) { return pair{x, x}; }

using quad_detail::quick_two_sum;
using quad_detail::three_sum;
using quad_detail::three_sum2;
using quad_detail::two_sum;

inline bool both_nonzero(pair x) { return x[0] != 0.0 && x[1] != 0.0; }

// Two quad-doubles, part by part.
struct quad_pair {
    pair x[4];
};

// A factor's four parts with their halves for Dekker's product.
template <class T>
struct split_parts {
    T x[4];
    T hi[4];
    T lo[4];
};

split_parts<double> split_one(const floating& a)
{
    split_parts<double> s;
    const double parts[4] = {a.x0, a.x1, a.x2, a.x3};
    for (int i = 0; i < 4; ++i) {
        s.x[i] = parts[i];
        quad_detail::split(parts[i], s.hi[i], s.lo[i]);
    }
    return s;
}

split_parts<pair> split_two(const floating& a, const floating& b)
{
    const split_parts<double> l = split_one(a);
    const split_parts<double> r = split_one(b);
    split_parts<pair> s;
    for (int i = 0; i < 4; ++i) {
        s.x[i] = pair{l.x[i], r.x[i]};
        s.hi[i] = pair{l.hi[i], r.hi[i]};
        s.lo[i] = pair{l.lo[i], r.lo[i]};
    }
    return s;
}

// Dekker's product of part i of a and part j of b.
inline pair two_prod(const split_parts<double>& a, int i, const split_parts<pair>& b, int j, pair& e)
{
    const pair ax = splat(a.x[i]);
    const pair ah = splat(a.hi[i]);
    const pair al = splat(a.lo[i]);
    pair p = ax * b.x[j];
    e = ((ah * b.hi[j] - p) + ah * b.lo[j] + al * b.hi[j]) + al * b.lo[j];
    return p;
}

// normalize_terms of five terms, lane by lane.
inline quad_pair normalize(pair c0, pair c1, pair c2, pair c3, pair c4)
{
    const pair in[5] = {c0, c1, c2, c3, c4};
    pair s0, s1, s2, s3;
    pair s = quick_two_sum(c3, c4, c4);
    s = quick_two_sum(c2, s, c3);
    s = quick_two_sum(c1, s, c2);
    c0 = quick_two_sum(c0, s, c1);
    s0 = quick_two_sum(c0, c1, s1);
    // The usual case: nothing cancelled, in either lane.
    if (both_nonzero(s1)) {
        s1 = quick_two_sum(s1, c2, s2);
        if (both_nonzero(s2)) {
            s2 = quick_two_sum(s2, c3, s3);
            if (both_nonzero(s3)) {
                s3 += c4;
                return {{s0, s1, s2, s3}};
            }
        }
    }
    quad_pair out;
    for (int lane = 0; lane < 2; ++lane) {
        const floating f = normalize_terms(in[0][lane], in[1][lane], in[2][lane], in[3][lane], in[4][lane]);
        out.x[0][lane] = f.x0;
        out.x[1][lane] = f.x1;
        out.x[2][lane] = f.x2;
        out.x[3][lane] = f.x3;
    }
    return out;
}

// multiply_quad(a, b) in both lanes.
inline quad_pair multiply(const split_parts<double>& a, const split_parts<pair>& b)
{
    pair q0, q1, q2, q3, q4, q5;
    pair p0 = two_prod(a, 0, b, 0, q0);
    pair p1 = two_prod(a, 0, b, 1, q1);
    pair p2 = two_prod(a, 1, b, 0, q2);
    pair p3 = two_prod(a, 0, b, 2, q3);
    pair p4 = two_prod(a, 1, b, 1, q4);
    pair p5 = two_prod(a, 2, b, 0, q5);

    three_sum(p1, p2, q0);

    three_sum(p2, q1, q2);
    three_sum(p3, p4, p5);
    pair t0, t1;
    pair s0 = two_sum(p2, p3, t0);
    pair s1 = two_sum(q1, p4, t1);
    pair s2 = q2 + p5;
    s1 = two_sum(s1, t0, t0);
    s2 += (t0 + t1);

    pair q6, q7, q8, q9;
    pair p6 = two_prod(a, 0, b, 3, q6);
    pair p7 = two_prod(a, 1, b, 2, q7);
    pair p8 = two_prod(a, 2, b, 1, q8);
    pair p9 = two_prod(a, 3, b, 0, q9);

    q0 = two_sum(q0, q3, q3);
    q4 = two_sum(q4, q5, q5);
    p6 = two_sum(p6, p7, p7);
    p8 = two_sum(p8, p9, p9);

    t0 = two_sum(q0, q4, t1);
    t1 += (q3 + q5);

    pair r1;
    pair r0 = two_sum(p6, p8, r1);
    r1 += (p7 + p9);

    q3 = two_sum(t0, r0, q4);
    q4 += (t1 + r1);

    t0 = two_sum(q3, s1, t1);
    t1 += q4;

    t1 += splat(a.x[1]) * b.x[3] + splat(a.x[2]) * b.x[2] + splat(a.x[3]) * b.x[1] + q6 + q7 + q8 + q9 + s2;

    return normalize(p0, p1, s0, t0, t1);
}

// add_quad(a, b) in both lanes.
inline quad_pair add(const quad_pair& a, const quad_pair& b)
{
    pair t0, t1, t2, t3;
    pair s0 = two_sum(a.x[0], b.x[0], t0);
    pair s1 = two_sum(a.x[1], b.x[1], t1);
    pair s2 = two_sum(a.x[2], b.x[2], t2);
    pair s3 = two_sum(a.x[3], b.x[3], t3);

    s1 = two_sum(s1, t0, t0);
    three_sum(s2, t0, t1);
    three_sum2(s3, t0, t2);
    t0 = (t0 + t1) + t3;
    return normalize(s0, s1, s2, s3, t0);
}

// Where the work is split: the rows of the result in blocks, each block
// worked out whole by one thread. The left factor's rows and the right
// factor's column pairs are laid out once, read-only, before any thread
// starts; a block writes only its own rows of the result.
class product_rows {
public:
    product_rows(const vector<normed>& x, const vector<normed>& y, bool fast)
        : x_(x), y_(y), fast_(fast), m_(x.size()), n_(y.size()), p_(y.front().elements().size()),
          pairs_((p_ + 1) / 2)
    {
    }

    // Lays out the result's rows and the factors before any thread starts,
    // asking the watch as it goes: a factor of millions of rows takes
    // seconds. False when the watch stopped it.
    bool prepare()
    {
        step_watch watch;
        result_.reserve(m_);
        for (std::size_t i = 0; i < m_; ++i) {
            if (watch.step(static_cast<long>(p_)))
                return false;
            result_.emplace_back(vector<normed>(p_));
        }
        if (fast_)
            return true;
        for (std::size_t i = 0; i < m_; ++i) {
            if (watch.step(static_cast<long>(n_)))
                return false;
            if (i % layoutRows == 0) {
                a_.emplace_back();
                a_.back().reserve(std::min(layoutRows, m_ - i) * n_);
            }
            for (std::size_t k = 0; k < n_; ++k)
                a_.back().push_back(split_one(x_[i].elements()[k].real()));
        }
        // Column pair c holds columns 2c and 2c + 1 (the last column twice
        // when p is odd), element k of both side by side.
        b_.resize(pairs_ * n_);
        for (std::size_t c = 0; c < pairs_; ++c) {
            if (watch.step(static_cast<long>(n_)))
                return false;
            const std::size_t j0 = 2 * c;
            const std::size_t j1 = j0 + 1 < p_ ? j0 + 1 : j0;
            for (std::size_t k = 0; k < n_; ++k)
                b_[c * n_ + k] = split_two(y_[k].elements()[j0].real(), y_[k].elements()[j1].real());
        }
        return true;
    }

    std::size_t rows() const { return m_; }

    // Gives the layout back a block of rows at a time, the watch asked
    // between the blocks.
    void release()
    {
        while (!a_.empty()) {
            a_.pop_back();
            if (!a_.empty())
                checkEvaluationWatch();
        }
    }
    // Multiply-adds per row of the result.
    std::size_t row_cost() const { return n_ * p_; }
    normed take() { return normed(std::move(result_)); }

    // Rows first to last - 1 of the result.
    void compute(std::size_t first, std::size_t last)
    {
        if (fast_)
            compute_fast(first, last);
        else
            compute_quad(first, last);
    }

private:
    void compute_quad(std::size_t first, std::size_t last)
    {
        for (std::size_t c = 0; c < pairs_; ++c) {
            const split_parts<pair>* column = b_.data() + c * n_;
            for (std::size_t i = first; i < last; ++i) {
                const split_parts<double>* row = a_[i / layoutRows].data() + (i % layoutRows) * n_;
                quad_pair sum = {};
                for (std::size_t k = 0; k < n_; ++k)
                    sum = add(sum, multiply(row[k], column[k]));
                vector<normed>& out = result_[i].elements();
                for (std::size_t lane = 0; lane < 2 && 2 * c + lane < p_; ++lane)
                    out[2 * c + lane] = floating(sum.x[0][lane], sum.x[1][lane], sum.x[2][lane], sum.x[3][lane]);
            }
        }
    }

    // What the public operations compute while fastDouble is set: the
    // leading doubles' product added to the leading double of the sum. It is
    // written out here rather than left to the operations, which read the
    // switch itself, so that every thread computes with the caller's setting.
    void compute_fast(std::size_t first, std::size_t last)
    {
        for (std::size_t i = first; i < last; ++i) {
            const vector<normed>& row = x_[i].elements();
            vector<normed>& out = result_[i].elements();
            for (std::size_t j = 0; j < p_; ++j) {
                double sum = 0.0;
                for (std::size_t k = 0; k < n_; ++k)
                    sum = sum + row[k].real().x0 * y_[k].elements()[j].real().x0;
                out[j] = floating(sum);
            }
        }
    }

    const vector<normed>& x_;
    const vector<normed>& y_;
    const bool fast_;
    const std::size_t m_, n_, p_, pairs_;
    // The left factor's rows, split, a block of rows to an allocation: a
    // factor of millions of rows takes a gigabyte, which goes back to the
    // system a block at a time (release), not in one long stretch.
    static constexpr std::size_t layoutRows = std::size_t(1) << 14;
    std::vector<std::vector<split_parts<double>>> a_;
    std::vector<split_parts<pair>> b_;
    vector<normed> result_;
};

// A fast-path multiply-add costs about this many times less than a
// quad-double one.
constexpr std::size_t fastShare = 8;

// Multiply-adds a block of rows takes at most (unless one row takes more):
// a few milliseconds of one thread, so that the watch is asked often enough,
// while taking a block costs nothing next to computing it.
constexpr std::size_t blockCost = std::size_t(1) << 16;

// Works the blocks out on this thread and on up to threads - 1 others,
// asking the watch between this thread's blocks. False when it stopped the
// product.
bool compute_split(product_rows& rows, std::size_t rows_per_block, unsigned threads)
{
    const std::size_t blocks = (rows.rows() + rows_per_block - 1) / rows_per_block;
    return split_work(
        blocks, threads,
        [&](std::size_t block) {
            const std::size_t first = block * rows_per_block;
            rows.compute(first, std::min(first + rows_per_block, rows.rows()));
        },
        [] { return checkEvaluationWatch(); });
}

unsigned thread_count()
{
    const unsigned wanted = realProductThreads ? realProductThreads : std::thread::hardware_concurrency();
    // A bound on the threads of one product, however many cores there are.
    return std::max(1u, std::min(wanted, 64u));
}

} // namespace

std::size_t realProductSplit = std::size_t(1) << 17;
unsigned realProductThreads = 0;

normed real_matrix_product(const vector<normed>& x, const vector<normed>& y)
{
    product_rows rows(x, y, fastDouble);
    if (!rows.prepare()) {
        rows.release();
        return normed(cancelled);
    }
    const std::size_t share = fastDouble ? fastShare : 1;
    const std::size_t row_cost = std::max<std::size_t>(rows.row_cost() / share, 1);
    // The size test in a form that cannot overflow.
    if (rows.rows() <= realProductSplit / row_cost) {
        rows.compute(0, rows.rows());
        rows.release();
        return rows.take();
    }
    const unsigned threads = thread_count();
    // Blocks of a few milliseconds, and at least four for each thread, so
    // that no thread is left with much to do after the others have ended.
    const std::size_t even = (rows.rows() + 4 * threads - 1) / (4 * threads);
    const std::size_t rows_per_block = std::max<std::size_t>(std::min(blockCost / row_cost, even), 1);
    const bool done = compute_split(rows, rows_per_block, threads);
    rows.release();
    if (!done)
        return normed(cancelled);
    return rows.take();
}

} // namespace zelk
