-- Wireshark dissector for the ZEPH sensor line: the frames between the
-- display (229) and its attitude (230) and compass (228) sensors, as
-- zeph-line writes them to pcapng (convert, or its extcap capture).
--
-- Each packet is one record of the line: a frame (0x82, address, length,
-- body, checksum, 0x83), the display's claim byte, or bytes between frames.
-- Packets arrive with link type 252 (exported PDU) naming this dissector
-- "zeph". The kinds, fields and verdicts are the link monitor's: the test
-- line.tshark_matches_monitor holds every kind of frame against its decoding.
-- The constants and tables below are copies of the link's, and the tests
-- line.Tables/AnalyserCopy.* hold them to the link's own.
--
-- Copy this file into Wireshark's personal plugins folder (Help > About >
-- Folders, "Personal Lua Plugins"), or run tshark -X lua_script:zeph.lua.

local zeph = Proto("zeph", "ZEPH sensor line")

local FrameStart, FrameEnd, ChecksumSeed = 0x82, 0x83, 0xA5
local Compass, Display, Attitude, Broadcast = 228, 229, 230, 255
local LowestAddress = 224
local RxPayloadSize = 50
local CompassCommand, AttitudeCommand = 52, 53
local MsgAck, MsgHeading, MsgRaw, MsgAttitude = 10, 50, 51, 55
local RangeExceeded, NegativeG = 2, 16

local units = {
    [Compass] = "compass sensor",
    [Display] = "display",
    [Attitude] = "attitude sensor",
    [Broadcast] = "broadcast",
}

-- The twenty command kinds: sensor, group byte, fixed bytes after it, the
-- argument bytes ("", "a", "ab", "aa") and the monitor's name.
local commands = {
    [0] = { Compass, CompassCommand, { 1 }, "", "clear deviation calibration" },
    { Compass, CompassCommand, { 2 }, "", "start deviation calibration" },
    { Compass, CompassCommand, { 3 }, "", "end deviation calibration (DONE key)" },
    { Compass, CompassCommand, { 4 }, "", "end deviation calibration (push button)" },
    { Compass, CompassCommand, { 5 }, "", "compass command 5" },
    { Compass, CompassCommand, {}, "ab", "compass command with two arguments" },
    { Compass, CompassCommand, { 10 }, "a", "tilt compensation" },
    { Compass, CompassCommand, { 21, 0 }, "", "align SET NORTH" },
    { Compass, CompassCommand, { 21, 1 }, "", "align SET SOUTH" },
    { Compass, CompassCommand, { 21, 2 }, "", "align SET EAST" },
    { Compass, CompassCommand, { 21, 3 }, "", "align SET WEST" },
    { Compass, CompassCommand, { 21, 4 }, "", "align CLR ALIGNMENT" },
    { Attitude, AttitudeCommand, { 9 }, "ab", "bump factor" },
    { Attitude, AttitudeCommand, { 16 }, "ab", "slew factor" },
    { Attitude, AttitudeCommand, { 12 }, "", "attitude command 12" },
    { Attitude, AttitudeCommand, { 17 }, "a", "attitude command 17" },
    { Attitude, AttitudeCommand, { 12 }, "", "range reset" },
    { Attitude, AttitudeCommand, { 6 }, "aa", "turn and bank source" },
    { Compass, CompassCommand, { 50 }, "", "start in-flight calibration" },
    { Compass, CompassCommand, { 51 }, "", "stop in-flight calibration" },
}
local CommandKinds = 20
local tiltModes = { [1] = "2D", [2] = "3D A", [3] = "3D G" }
local factorNames = { "LOWEST", "LOW", "MEDIUM", "HIGH", "HIGHEST" }
local bumpValues = { 70, 100, 200, 300, 500 }
local slewValues = { 50, 100, 200, 300, 500 }

local f = {
    start = ProtoField.uint8("zeph.start", "Start byte", base.HEX),
    to = ProtoField.uint8("zeph.to", "To", base.DEC, units),
    from = ProtoField.string("zeph.from", "From"),
    length = ProtoField.uint8("zeph.length", "Body length", base.DEC),
    id = ProtoField.uint8("zeph.id", "Message id or command group", base.DEC),
    kind = ProtoField.string("zeph.kind", "Kind"),
    verdict = ProtoField.string("zeph.verdict", "Verdict"),
    heading = ProtoField.int32("zeph.heading", "Heading (degrees)"),
    tilt = ProtoField.string("zeph.tilt", "Tilt mode"),
    subformat = ProtoField.uint8("zeph.subformat", "Sub-format"),
    bank = ProtoField.int32("zeph.bank", "Bank (degrees)"),
    pitch = ProtoField.int32("zeph.pitch", "Pitch (degrees)"),
    slip = ProtoField.int32("zeph.slip", "Slip"),
    g = ProtoField.double("zeph.g", "G (g)"),
    turn = ProtoField.int32("zeph.turn", "Turn rate"),
    flags = ProtoField.uint8("zeph.flags", "Status flags", base.HEX),
    range_exceeded = ProtoField.bool("zeph.flags.range_exceeded", "Range exceeded", 8, nil, RangeExceeded),
    negative_g = ProtoField.bool("zeph.flags.negative_g", "Negative G", 8, nil, NegativeG),
    raw = ProtoField.string("zeph.raw", "Magnetometer"),
    command = ProtoField.uint8("zeph.command", "Command kind", base.DEC),
    command_name = ProtoField.string("zeph.command.name", "Command"),
    arg_a = ProtoField.uint8("zeph.command.a", "Argument a", base.DEC),
    arg_b = ProtoField.uint8("zeph.command.b", "Argument b", base.DEC),
    value = ProtoField.uint16("zeph.command.value", "Value (a + 256 b)", base.DEC),
    payload = ProtoField.bytes("zeph.payload", "Payload"),
    checksum = ProtoField.uint8("zeph.checksum", "Checksum", base.HEX),
    checksum_good = ProtoField.uint8("zeph.checksum.expected", "Checksum expected", base.HEX),
    ["end"] = ProtoField.uint8("zeph.end", "End byte", base.HEX),
    noise = ProtoField.bytes("zeph.noise", "Bytes between frames"),
}
local fieldList = {}
for _, field in pairs(f) do
    table.insert(fieldList, field)
end
zeph.fields = fieldList

local e = {
    bad_checksum = ProtoExpert.new("zeph.bad_checksum", "Bad checksum", expert.group.CHECKSUM, expert.severity.ERROR),
    missing_end = ProtoExpert.new("zeph.missing_end", "Missing end byte", expert.group.MALFORMED, expert.severity.ERROR),
    cut_short = ProtoExpert.new("zeph.cut_short", "Frame cut short", expert.group.MALFORMED, expert.severity.ERROR),
    too_long = ProtoExpert.new("zeph.body_too_long", "Body longer than the display takes", expert.group.PROTOCOL,
        expert.severity.ERROR),
    other_unit = ProtoExpert.new("zeph.for_another_unit", "Frame for another unit", expert.group.PROTOCOL,
        expert.severity.NOTE),
    noise = ProtoExpert.new("zeph.noise", "Bytes between frames", expert.group.PROTOCOL, expert.severity.WARN),
}
zeph.experts = { e.bad_checksum, e.missing_end, e.cut_short, e.too_long, e.other_unit, e.noise }

local directionField = Field.new("frame.packet_flags_direction")

-- The 16-bit and 8-bit sign conversions of the sensors.
local function signed16(v)
    if v > 32767 then return v - 65535 end
    return v
end
local function signed8(v)
    if v > 127 then return v - 255 end
    return v
end

local function commandLength(form)
    return 1 + #form[3] + #form[4]
end

-- The command kind whose layout the body fits, or nil: the most fixed bytes
-- win; of kinds with the same bytes the later one (16 rather than 14).
local function commandKind(address, body, length, have)
    local best, bestFixed = nil, -1
    for k = 0, CommandKinds - 1 do
        local form = commands[k]
        if form[1] == address and form[2] == body(0) and commandLength(form) == length then
            local fits = true
            for i, b in ipairs(form[3]) do
                if i < have and body(i) ~= b then fits = false end
            end
            if fits and #form[3] >= bestFixed then
                best, bestFixed = k, #form[3]
            end
        end
    end
    return best
end

-- The display's direction of a packet: "rx" towards it, "tx" from it, from
-- the packet's flags, else from the frame's address.
-- The sender the tree's From names, for the Source column.
local sender
local function addFrom(tree, name)
    tree:add(f.from, name)
    sender = name
end

-- An acknowledge names no sender: as the link monitor does, it is put down
-- to the sensor the display last sent a known command to. Packets are first
-- dissected in their order; what each acknowledge was put down to is kept
-- for the later passes, which come in any order.
local lastCommandTo
local ackFrom = {}
function zeph.init()
    lastCommandTo = nil
    ackFrom = {}
end

local function directionOf(address)
    local d = directionField()
    if d and d.value == 1 then return "rx" end
    if d and d.value == 2 then return "tx" end
    if address == Display or address == Broadcast then return "rx" end
    return "tx"
end

local function takenBy(direction, address)
    if direction == "rx" then return address == Display or address == Broadcast end
    return address == Compass or address == Attitude or address == Broadcast
end

local function checksumOf(tvb, length)
    local sum = bit.bxor(ChecksumSeed, tvb(1, 1):uint(), length)
    for i = 3, 2 + length do
        sum = bit.bxor(sum, tvb(i, 1):uint())
    end
    return sum
end

local function factorText(value, values)
    for i, v in ipairs(values) do
        if v == value then return " (" .. factorNames[i] .. ")" end
    end
    return ""
end

-- The fields of a message or command; returns the kind's name and a short
-- text for the Info column.
local function dissectBody(tvb, tree, address, length, have)
    local body = function(i) return tvb(3 + i, 1):uint() end
    local p = function(i) -- a payload byte, 0 past what there is
        if i + 1 < have then return body(i + 1) end
        return 0
    end
    local p16 = function(i) return p(i) + 256 * p(i + 1) end
    local pr = function(i, n) -- the payload's bytes i.. as a range; empty past what there is
        if i + n + 1 <= have then return tvb(4 + i, n) end
        return tvb(0, 0)
    end
    local id = body(0)
    tree:add(f.id, tvb(3, 1))
    if id == CompassCommand or id == AttitudeCommand then
        addFrom(tree, "display")
        local k = commandKind(address, body, length, have)
        if not k then
            return "unknown command", string.format("%d-byte body for unit %d fits no command", length, address)
        end
        local form = commands[k]
        tree:add(f.command, k)
        tree:add(f.command_name, form[5])
        local argAt = 1 + #form[3]
        local a, b = 0, 0
        if #form[4] >= 1 and argAt < have then
            a = body(argAt)
            tree:add(f.arg_a, tvb(3 + argAt, 1))
        end
        if #form[4] == 2 and argAt + 1 < have then
            b = body(argAt + 1)
            tree:add(f.arg_b, tvb(3 + argAt + 1, 1))
        end
        local info = form[5]
        if k == 12 or k == 13 then
            local value = a + 256 * b
            tree:add(f.value, value)
            info = form[5] .. " " .. value .. factorText(value, k == 12 and bumpValues or slewValues)
        elseif k == 5 then
            info = string.format("arguments 0x%02X 0x%02X", a, b)
        elseif k == 15 then
            info = string.format("argument 0x%02X", a)
        elseif k == 16 then
            info = "range reset (kind 14 sends the same bytes)"
        elseif k == 6 then
            info = "tilt mode " .. (tiltModes[a] or tostring(a))
        elseif k == 17 then
            info = "turn and bank source " .. ((a == 0 and "BANK") or (a == 4 and "GYRO") or tostring(a))
            if b ~= a then info = info .. " (second byte " .. b .. ")" end
        end
        return "command " .. k .. " " .. form[5], info
    end
    if id == MsgAck then return "acknowledge", "acknowledge" end
    if id == MsgHeading then
        addFrom(tree, "compass sensor")
        if length < 3 then return "heading", length .. "-byte heading message: too short, ignored" end
        local heading = p16(0)
        tree:add(f.heading, pr(0, 2), heading)
        if length == 3 then return "heading", "heading " .. heading .. "°" end
        local mode = tiltModes[p(2)] or tostring(p(2))
        tree:add(f.tilt, pr(2, 1), mode)
        return "heading + tilt", "heading " .. heading .. "°, tilt mode " .. mode
    end
    if id == MsgRaw then
        addFrom(tree, "compass sensor")
        if length < 13 then return "raw magnetometer", length .. "-byte raw data message: too short, ignored" end
        local text = string.format("EW max %d min %d value %d; NS max %d min %d value %d", p16(0), p16(2), p16(8),
            p16(4), p16(6), p16(10))
        if length == 19 then
            text = text .. string.format("; Z max %d min %d value %d", p16(12), p16(14), p16(16))
        end
        tree:add(f.raw, text)
        return length == 19 and "raw magnetometer + Z" or "raw magnetometer", text
    end
    if id == MsgAttitude then
        addFrom(tree, "attitude sensor")
        local sub = p(0)
        if length == 7 then
            -- The short form is read without sign conversion.
            tree:add(f.bank, pr(0, 2), p16(0))
            tree:add(f.pitch, pr(2, 2), p16(2))
            return "attitude 7", "bank " .. p16(0) .. "°, pitch " .. p16(2) .. "°"
        end
        if not ((length == 16 or length == 18) and have >= 2 and (sub == 0 or sub == 4 or sub == 5)) then
            if length == 16 or length == 18 then return "attitude", "sub-format " .. sub .. ": not decoded" end
            return "attitude", length .. "-byte attitude message: not decoded"
        end
        tree:add(f.subformat, pr(0, 1))
        local bank, pitch, heading = p16(1), p16(3), p16(11)
        if sub == 5 then -- tenths of a degree
            bank, pitch, heading = math.floor(bank / 10), math.floor(pitch / 10), math.floor(heading / 10)
        end
        bank, pitch = signed16(bank), signed16(pitch)
        local flags = p(10)
        local g = p16(8) / 256
        if bit.band(flags, NegativeG) ~= 0 then g = -g end
        tree:add(f.bank, pr(1, 2), bank)
        tree:add(f.pitch, pr(3, 2), pitch)
        tree:add(f.slip, pr(7, 1), signed8(p(7)))
        tree:add(f.g, pr(8, 2), g)
        local flagTree = tree:add(f.flags, pr(10, 1), flags)
        flagTree:add(f.range_exceeded, pr(10, 1), flags)
        flagTree:add(f.negative_g, pr(10, 1), flags)
        tree:add(f.heading, pr(11, 2), heading)
        local info = string.format("bank %d°, pitch %d°, slip %d, G %.2f g, heading %d°", bank, pitch, signed8(p(7)),
            g, heading)
        local kind = "attitude 16/" .. sub
        if length == 18 then
            local turn = signed16(p16(15))
            tree:add(f.turn, pr(15, 2), turn)
            info = info .. ", turn rate " .. turn
            kind = "attitude 18/" .. sub
        end
        -- The status bits by name, as the monitor writes them.
        local words = {}
        for bitNumber = 0, 7 do
            local value = bit.lshift(1, bitNumber)
            if bit.band(flags, value) ~= 0 then
                words[#words + 1] = (value == RangeExceeded and "range exceeded") or
                    (value == NegativeG and "negative G") or ("bit " .. bitNumber)
            end
        end
        info = info .. (#words == 0 and ", no flags" or ", flags " .. table.concat(words, " + "))
        return kind, info
    end
    return "unknown message", "message id " .. id .. ": ignored"
end

function zeph.dissector(tvb, pinfo, root)
    pinfo.cols.protocol = "ZEPH"
    local n = tvb:len()
    if n == 0 then return end
    local tree = root:add(zeph, tvb())
    local first = tvb(0, 1):uint()
    local kind, verdict, info
    local to -- the addressee's name, for the Destination column
    sender = nil

    if n == 1 and first == Display then
        -- Towards the display (inbound, the packet's flags) the claim byte
        -- is a stray: the display drops the byte after it.
        kind = "claim byte"
        info = pinfo.p2p_dir == 1 and "claim byte: the display drops the byte after it" or "the display takes the line"
        verdict = "ok"
        addFrom(tree, "display")
        to = "line"
    elseif first ~= FrameStart or (n >= 2 and tvb(1, 1):uint() < LowestAddress) or
        (n >= 3 and tvb(2, 1):uint() == 0) then
        -- A start byte alone is a frame cut short after it, as the monitor says.
        kind, verdict = "noise", "noise between frames"
        info = n .. (n == 1 and " byte" or " bytes") .. " between frames"
        tree:add(f.noise, tvb())
        tree:add_proto_expert_info(e.noise)
        -- Between frames: only the side of the line it was heard on.
        if directionOf(nil) == "tx" then sender = "display" else to = "display" end
    else
        local address = n >= 2 and tvb(1, 1):uint() or 0
        tree:add(f.start, tvb(0, 1))
        if n >= 2 then tree:add(f.to, tvb(1, 1)) end
        local length = n >= 3 and tvb(2, 1):uint() or 0
        if n >= 3 then tree:add(f.length, tvb(2, 1)) end
        local have = math.min(length, math.max(n - 3, 0))
        if have == 0 then
            kind, info = "fragment", "no body"
        else
            kind, info = dissectBody(tvb, tree, address, length, have)
            if have > 1 then tree:add(f.payload, tvb(4, have - 1)) end
        end
        local direction = directionOf(address)
        to = units[address] or tostring(address)
        if kind == "acknowledge" then
            if not pinfo.visited then ackFrom[pinfo.number] = lastCommandTo end
            local from = ackFrom[pinfo.number]
            if from then addFrom(tree, units[from]) end
        elseif direction == "tx" and kind:sub(1, 8) == "command " and units[address] then
            if not pinfo.visited then lastCommandTo = address end
        end
        if n < length + 4 then
            verdict = "cut short"
            if n >= 3 then
                info = string.format("cut short after %d of %d bytes", n, length + 5)
            else
                info = string.format("cut short after %d byte%s", n, n == 1 and "" or "s")
            end
            tree:add_proto_expert_info(e.cut_short)
        else
            local sum = tvb(3 + length, 1):uint()
            local good = checksumOf(tvb, length)
            tree:add(f.checksum, tvb(3 + length, 1))
            if n > length + 4 then tree:add(f["end"], tvb(4 + length, 1)) end
            if sum ~= good then
                verdict = "bad checksum"
                tree:add(f.checksum_good, good)
                tree:add_proto_expert_info(e.bad_checksum,
                    string.format("Bad checksum 0x%02X, should be 0x%02X", sum, good))
                info = string.format("checksum 0x%02X, should be 0x%02X; %s", sum, good, info)
            elseif n == length + 4 or tvb(4 + length, 1):uint() ~= FrameEnd then
                verdict = "missing end byte"
                info = info .. " (no end byte)"
                tree:add_proto_expert_info(e.missing_end)
            elseif direction == "rx" and length > RxPayloadSize + 1 then
                verdict = "body too long"
                info = string.format("%d-byte body: the display takes at most %d", length, RxPayloadSize + 1)
                tree:add_proto_expert_info(e.too_long)
            elseif not takenBy(direction, address) then
                verdict = "for another unit"
                tree:add_proto_expert_info(e.other_unit)
            else
                verdict = "ok"
            end
        end
    end
    tree:add(f.kind, kind)
    tree:add(f.verdict, verdict)
    tree:append_text(", " .. kind .. ", " .. verdict)
    local text = kind .. ": " .. info
    if verdict ~= "ok" then text = text .. " [" .. verdict .. "]" end
    pinfo.cols.info = text
    pinfo.cols.src = sender or ""
    pinfo.cols.dst = to or ""
    return n
end
