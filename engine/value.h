// The value family: every value the calculator computes and every node of an
// expression tree derives from zelk::type. Heap objects are shared through the
// intrusive handle zelk::mutable_ptr; values that live inside other values
// (vector elements, results, cached values) are held by zelk::normed, in
// place but for fractions.
//
// A value is one of five kinds: a text (how an error travels), a 64-bit
// integer, an exact fraction, a `floating` real, or a vector of values (a
// vector of vectors is a matrix). Kinds are told apart by the exact holder
// class, never by a flag stored in the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/floating.h"
#include "engine/fraction.h"
#include "engine/pair_blocks.h"

namespace zelk {

// One address per holder class; comparing these is the run-time type check.
template <class T>
struct holder_tag {
    static constexpr char id = 0;
};

class type {
public:
    type() : count(0) {}
    // A copy is a new object: it starts unshared.
    type(const type&) : count(0) {}
    type& operator=(const type&) { return *this; }
    virtual ~type() = default;

    // The exact holder class of this object (the address of its holder_tag).
    virtual const void* holder_id() const { return nullptr; }

    // Intrusive reference count, managed by mutable_ptr only. Objects held
    // in place by a normed or embedded in another object never use it.
    std::int32_t count;
};

template <class T>
class info_t : public type {
protected:
    info_t() = default;
};

// Per-holder state that is not part of the payload. Empty for most holders;
// the node header specialises it for the nodes that need bookkeeping.
template <class T>
struct holder_extra {
};

template <class T>
class type_t : public info_t<T>, public holder_extra<T> {
public:
    explicit type_t(const T& p) : payload(p) {}
    explicit type_t(T&& p) : payload(std::move(p)) {}

    const void* holder_id() const override { return &holder_tag<T>::id; }

    T payload;
};

// The empty node has no payload.
template <>
class type_t<void> : public info_t<void> {
public:
    type_t() = default;
    const void* holder_id() const override { return &holder_tag<void>::id; }
};

// The run-time type checks: is the object exactly a type_t<T>?
template <class T>
inline bool is(const type& object)
{
    return object.holder_id() == &holder_tag<T>::id;
}

template <class T>
inline const type_t<T>* holder_cast(const type* object)
{
    return object && is<T>(*object) ? static_cast<const type_t<T>*>(object) : nullptr;
}

template <class T>
inline type_t<T>* holder_cast(type* object)
{
    return object && is<T>(*object) ? static_cast<type_t<T>*>(object) : nullptr;
}

// The payload of an object known to be a type_t<T>.
template <class T>
inline const T& payload_of(const type& object)
{
    return static_cast<const type_t<T>&>(object).payload;
}

// Intrusive reference-counting handle. Copying shares the target; the target
// deletes itself through its virtual destructor when the last handle goes.
template <class T>
class mutable_ptr {
public:
    // A default handle is never null: it holds a new real 0.
    mutable_ptr();
    // Takes a newly created object (or shares one already held elsewhere).
    explicit mutable_ptr(T* object) : target_(object) { retain(); }
    explicit mutable_ptr(std::nullptr_t) : target_(nullptr) {}
    mutable_ptr(const mutable_ptr& other) : target_(other.target_) { retain(); }
    mutable_ptr(mutable_ptr&& other) noexcept : target_(other.target_) { other.target_ = nullptr; }
    ~mutable_ptr() { release(); }

    // The new target is retained before the old one is released, so that
    // assigning a handle to itself (or to a child of its own target) is safe.
    mutable_ptr& operator=(const mutable_ptr& other)
    {
        T* old = target_;
        target_ = other.target_;
        retain();
        release(old);
        return *this;
    }
    mutable_ptr& operator=(mutable_ptr&& other) noexcept
    {
        if (this != &other) {
            T* old = target_;
            target_ = other.target_;
            other.target_ = nullptr;
            release(old);
        }
        return *this;
    }

    T* get() const { return target_; }
    T* operator->() const { return target_; }
    T& operator*() const { return *target_; }
    explicit operator bool() const { return target_ != nullptr; }

    friend bool operator==(const mutable_ptr& a, const mutable_ptr& b) { return a.target_ == b.target_; }
    friend bool operator!=(const mutable_ptr& a, const mutable_ptr& b) { return a.target_ != b.target_; }

private:
    void retain()
    {
        if (target_)
            ++target_->count;
    }
    void release() { release(target_); }
    static void release(T* object)
    {
        if (object && --object->count == 0)
            delete object;
    }

    T* target_;
};

class normed;

// The error texts.
extern const std::string invalidType;   // "Invalid Type"
extern const std::string outOfRange;    // "Out of Range"
extern const std::string internalFault; // "Internal Fault"
extern const std::string recursiveExpression; // "Recursive Expression"
extern const std::string cancelled;     // "Cancelled"
extern const std::string tooManySteps;  // "Too Many Steps"

// While set on a thread, a vector of more than 2 * releaseBlock elements that
// the thread frees goes a block of elements at a time, with a call of the
// turn between blocks, and the whole pages its freed elements leave go back
// to the system as they are freed: ten million elements take a fifth of a
// second to free, and unmapping their hundreds of megabytes at the end
// another tenth. The evaluator sets it while long work watches it, so that
// the window answers between the blocks. The turn may let events through;
// it is not called again from inside itself.
constexpr std::size_t releaseBlock = 65536;
extern thread_local void (*releaseTurn)();

// Frees the elements from the end releaseBlock at a time, the turn called
// after each block, and gives the whole pages they leave back to the system
// as it goes. The vector is empty afterwards, whatever the turn throws.
class normed;
void release_in_pieces(vector<normed>& elements, void (*turn)()) noexcept;

// Holder of exactly one value of one of the five kinds. Texts, integers,
// reals and vectors are constructed in place; a fraction, whose two reals
// would double the size of every element of every vector, lives in a holder
// of its own on the heap that this normed owns outright (a copy copies it).
//
// Copying, moving and destroying integers and reals are the hot path of
// evaluation (a graph evaluates its expression for every sample), so they
// are inline here; texts, fractions and vectors take the out-of-line path.
class normed {
public:
    enum class kind : unsigned char { text, integer, fraction, real, vector };

    // The integer 0.
    normed() noexcept : kind_(kind::integer) { new (raw()) type_t<long long>(0LL); }
    // Copies any value in as an object of its own kind (tested in the order
    // text, integer, fraction, real, vector). An object of no value kind
    // becomes the text "Internal Fault".
    explicit normed(const type& value);
    explicit normed(long long value) noexcept : kind_(kind::integer) { new (raw()) type_t<long long>(value); }
    explicit normed(const floating& value) noexcept : kind_(kind::real) { new (raw()) type_t<floating>(value); }
    explicit normed(const zelk::fraction& value) : kind_(kind::fraction)
    {
        new (raw()) fraction_box(new_box(value));
    }
    explicit normed(const std::string& text);
    explicit normed(std::string&& text) noexcept;
    explicit normed(const zelk::vector<normed>& elements);
    explicit normed(zelk::vector<normed>&& elements) noexcept;
    normed(const normed& other) : kind_(other.kind_) { copy_from(other); }
    normed(normed&& other) noexcept : kind_(other.kind_) { move_from(std::move(other)); }
    ~normed() { destroy(); }

    normed& operator=(const normed& other);
    normed& operator=(normed&& other) noexcept;
    normed& operator=(const type& value);
    normed& operator=(const floating& value) noexcept
    {
        destroy();
        kind_ = kind::real;
        new (raw()) type_t<floating>(value);
        return *this;
    }

    // The held object, for kind tests and payload access.
    const type& get() const { return kind_ == kind::fraction ? *boxed() : held(); }
    operator const type&() const { return get(); }

    kind which() const { return kind_; }
    bool is_text() const { return kind_ == kind::text; }
    bool is_integer() const { return kind_ == kind::integer; }
    bool is_fraction() const { return kind_ == kind::fraction; }
    bool is_real() const { return kind_ == kind::real; }
    bool is_vector() const { return kind_ == kind::vector; }
    // An integer, fraction or real.
    bool is_number() const { return kind_ == kind::integer || kind_ == kind::fraction || kind_ == kind::real; }
    // A non-empty text: an error on its way to the user.
    bool is_error() const { return kind_ == kind::text && !text().empty(); }

    // Payload access; the kind must match.
    const std::string& text() const { return static_cast<const type_t<std::string>&>(held()).payload; }
    long long integer() const { return static_cast<const type_t<long long>&>(held()).payload; }
    const zelk::fraction& fraction() const { return boxed()->payload; }
    const floating& real() const { return static_cast<const type_t<floating>&>(held()).payload; }
    const zelk::vector<normed>& elements() const;
    zelk::vector<normed>& elements();

private:
    // What a fraction keeps in the storage: its heap holder.
    using fraction_box = type_t<zelk::fraction>*;

    const type& held() const { return *reinterpret_cast<const type*>(&storage_); }
    const type_t<zelk::fraction>* boxed() const { return *reinterpret_cast<const fraction_box*>(&storage_); }
    bool holds_resources() const { return kind_ != kind::integer && kind_ != kind::real; }
    void copy_from(const normed& other)
    {
        switch (other.kind_) {
        case kind::integer:
            new (raw()) type_t<long long>(other.integer());
            break;
        case kind::real:
            new (raw()) type_t<floating>(other.real());
            break;
        default:
            copy_resources(other);
            break;
        }
    }
    void move_from(normed&& other) noexcept
    {
        if (other.kind_ == kind::fraction) {
            // The holder changes hands; other is left the integer 0.
            new (raw()) fraction_box(const_cast<type_t<zelk::fraction>*>(other.boxed()));
            other.kind_ = kind::integer;
            new (other.raw()) type_t<long long>(0LL);
        } else if (other.holds_resources()) {
            move_resources(std::move(other));
        } else {
            copy_from(other);
        }
    }
    // Integers and reals hold nothing that needs their destructor; texts,
    // fractions and vectors do.
    void destroy() noexcept
    {
        if (holds_resources())
            destroy_resources();
    }
    // A fraction's heap holder, from a small store of free ones each thread
    // keeps (fraction arithmetic makes and drops one at every step).
    static type_t<zelk::fraction>* new_box(const zelk::fraction& value);
    static void delete_box(const type_t<zelk::fraction>* box) noexcept;
    void copy_resources(const normed& other);
    void move_resources(normed&& other) noexcept;
    void destroy_resources() noexcept;
    void* raw() { return &storage_; }

    // Large enough for the largest holder kept in place (the real and the
    // text holders).
    static constexpr std::size_t storage_size = 48;
    alignas(8) unsigned char storage_[storage_size];
    kind kind_;
};

inline normed& normed::operator=(normed&& other) noexcept
{
    if (this == &other)
        return *this;
    if (is_vector()) {
        // other may live inside the vector we are about to destroy.
        normed keep(std::move(other));
        destroy();
        kind_ = keep.kind_;
        move_from(std::move(keep));
        return *this;
    }
    destroy();
    kind_ = other.kind_;
    move_from(std::move(other));
    return *this;
}

inline normed& normed::operator=(const normed& other)
{
    if (this == &other)
        return *this;
    if (is_vector() || other.holds_resources()) {
        // Copy first: other may be an element of our own vector.
        normed copy(other);
        return *this = std::move(copy);
    }
    destroy();
    kind_ = other.kind_;
    copy_from(other);
    return *this;
}

// A matrix is a vector whose first element is a vector.
bool is_matrix(const normed& value);

// A 64-bit integer as a real, all 64 bits kept (two components).
floating integer_to_floating(long long value);

// Any value as a real: texts and vectors are NaN.
floating to_floating(const type& value);
floating to_floating(const normed& value);

// A number as an exact fraction: a fraction as it is, an integer or a real
// x as x/1. The value must be a number.
fraction to_fraction(const normed& value);

// The smallest 64-bit integer, which stands for a real that does not fit.
constexpr long long smallestInteger = std::numeric_limits<long long>::min();

// A real truncated toward zero to a 64-bit integer; NaN and values that do
// not fit give smallestInteger.
long long truncate_to_integer(double value);

// A number as the 64-bit integer the integer operators take: the whole part,
// toward zero, of the whole value held (every part of a real, the exact
// quotient of a fraction), so that 123456789012345678 keeps its last digits.
// False where that whole part lies outside the 64-bit range, or the number
// is NaN, infinite or a fraction over 0.
bool integer_operand(const normed& value, long long& out);

} // namespace zelk

template <class T>
zelk::mutable_ptr<T>::mutable_ptr()
    : target_(new zelk::type_t<floating>(floating()))
{
    retain();
}
