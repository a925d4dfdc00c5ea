// Owners of HDF5 identifiers and the message list they share.
#include "zarn/core.hpp"

namespace zarn {

void Messages::add(std::string text)
{
    if (lines_.size() >= max_count) return;
    if (text.size() > max_length) text.resize(max_length);
    lines_.push_back(std::move(text));
}

Object::~Object()
{
    close();
}

Object::Object(Object&& other) noexcept
    : id_(std::exchange(other.id_, -1)), messages_(std::move(other.messages_))
{
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other) {
        close();
        id_ = std::exchange(other.id_, -1);
        messages_ = std::move(other.messages_);
    }
    return *this;
}

bool Object::is_open() const
{
    if (id_ < 0) return false;
    core::Quiet quiet;
    return H5Iis_valid(id_) > 0;
}

// A file closed with the strong close degree has closed our groups with it; those identifiers
// are invalid now and are left alone.
void Object::close()
{
    if (is_open()) {
        core::Quiet quiet;
        switch (H5Iget_type(id_)) {
        case H5I_FILE:
            H5Fclose(id_);
            break;
        case H5I_GROUP:
            H5Gclose(id_);
            break;
        case H5I_DATASET:
            H5Dclose(id_);
            break;
        default:
            H5Idec_ref(id_);
            break;
        }
    }
    id_ = -1;
}

std::vector<std::string> Object::messages() const
{
    return messages_ ? messages_->lines() : std::vector<std::string>{};
}

void Object::adopt(Id id, std::shared_ptr<Messages> messages)
{
    close();
    id_ = id;
    messages_ = std::move(messages);
}

namespace core {

std::string trimmed(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string{} : std::string(text.substr(0, end + 1));
}

} // namespace core

} // namespace zarn
