object SetDateTimeForm: TSetDateTimeForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Настройка даты и времени'
  ClientHeight = 297
  ClientWidth = 409
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  ActiveControl = CloseBtn
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 12
    Top = 8
    Width = 157
    Height = 13
    Caption = 'Текущие дата и время (ПЭВМ)'
  end
  object TimeBO: TLabel
    Left = 12
    Top = 232
    Width = 225
    Height = 16
    AutoSize = False
    Caption = '________        __:__:__'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clNavy
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Calendar: TMonthCalendar
    Left = 12
    Top = 28
    Width = 225
    Height = 160
    Enabled = False
    TabOrder = 0
  end
  object TimePicker: TDateTimePicker
    Left = 12
    Top = 196
    Width = 121
    Height = 21
    Kind = dtkTime
    TabOrder = 1
  end
  object CheckTimeBO: TAdvOfficeCheckBox
    Left = 244
    Top = 198
    Width = 161
    Height = 20
    TabOrder = 2
    Caption = 'Текущие дата и время в БО'
  end
  object GetTimeBO: TAdvGlowButton
    Left = 248
    Top = 28
    Width = 149
    Height = 25
    Caption = 'Прочитать настройки'
    TabOrder = 3
    OnClick = GetTimeBOClick
  end
  object SetDateTime: TAdvGlowButton
    Left = 248
    Top = 60
    Width = 149
    Height = 25
    Caption = 'Синхронизировать'
    TabOrder = 4
    OnClick = SetDateTimeClick
  end
  object CloseBtn: TAdvGlowButton
    Left = 248
    Top = 260
    Width = 149
    Height = 25
    Cancel = True
    Caption = 'Закрыть'
    TabOrder = 5
    OnClick = CloseBtnClick
  end
  object DateTimeTimer: TTimer
    Interval = 1000
    OnTimer = DateTimeTimerTimer
  end
end
